/*
 * Checks how the notice request is put together from the settings file and the program's values.
 * Every test works in a scratch directory of its own process: fetch() writes the given ini text,
 * opens a store on it and returns the resulting request for comparison. Without a base there is no
 * address, while the agent line, the key and the local copy are still filled in.
 */
#include "app/notice_fetch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "../../common/files.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

struct NoticeFetchTest : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sk_notice_fetch_" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left, so no old settings file
    // is read.
    fs::remove_all(dir);
    fs::create_directories(dir / "tmp");
    values = make_program_values(dir, dir / "tmp");
  }
  void TearDown() override { fs::remove_all(dir); }
  NoticeFetch fetch(const std::string& ini) {
    // Empty text writes nothing, so the store is opened on a path where no file exists.
    if (!ini.empty()) test::spit(values.settings_path, ini);
    return notice_fetch(settings::Store(values.settings_path), values);
  }
  fs::path dir;
  ProgramValues values;
};

TEST_F(NoticeFetchTest, OfflineWithoutABase) {
  const NoticeFetch f = fetch("");
  EXPECT_FALSE(f.address);
  EXPECT_EQ(f.agent_line, "User-Agent: ZORizi(slatekeeper@users.invalid) v8970");
  EXPECT_EQ(f.key, "53871");
  EXPECT_EQ(f.local_copy, dir / "tmp" / "shuangling_vip.ini");
  EXPECT_EQ(f.fallbacks.welcome_img_url, "");
  EXPECT_FALSE(f.fallbacks.tj.empty());
  EXPECT_FALSE(f.fallbacks.muisc.empty());
}

TEST_F(NoticeFetchTest, BaseContactAndKeyFromTheSettings) {
  const NoticeFetch f = fetch("[service]\r\nbase=http://127.0.0.1:8080/x/\r\ncontact=ops@example.org\r\nnotice_key=24680\r\n");
  EXPECT_EQ(f.address, "http://127.0.0.1:8080/x/skp/shuangling_vip.ini?client=8970");
  EXPECT_EQ(f.agent_line, "User-Agent: ZORizi(ops@example.org) v8970");
  EXPECT_EQ(f.key, "24680");
  EXPECT_EQ(f.fallbacks.welcome_img_url, "http://127.0.0.1:8080/x/skp/load/?ver=8970");
}

TEST_F(NoticeFetchTest, KeyThatIsNotFiveDigitsFallsBackToTheBuiltInOne) {
  // The last case is five characters long but starts with a space, so checking the length alone
  // would not do.
  for (const char* key : {"", "1234", "123456", "12a45", " 2468"}) {
    EXPECT_EQ(fetch(std::string("[service]\r\nnotice_key=") + key + "\r\n").key, "53871") << key;
  }
}

}  // namespace
}  // namespace sk
