// Our INI store held against the system's profile functions on the same tricky files.
//
// The comparison uses the A functions on raw GBK bytes: our UTF-8 names and values are converted to
// GBK, and the system gets those bytes as "ANSI" text. That is sound under either ANSI code page Wine
// may run with: code page 1252 maps all 256 bytes one to one, and code page 936 maps valid GBK one to
// one, so the system finds and writes back exactly the bytes of the file. The W functions are no
// better: the system decodes a file without a byte-order mark with the ANSI code page in any case,
// so under code page 1252 a W query for "中" would never match the file's GBK bytes.
// What does depend on the code page is how the system compares names (code page 1252 folds the bytes
// 0xC0-0xDE, which GBK uses as trail bytes; code page 936 folds full-width letters), so each
// deliberate difference below says under which code page it shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "../common/files.h"
#include "../common/ini_cases.h"
#include "support/ini.h"
#include "support/text.h"

namespace sk::ini {
namespace {

namespace fs = std::filesystem;

enum class Acp { Any, Western, Chinese };  // code page 1252 / 936

struct ReadDifference {
  const char* id;  // IniFile::id
  const char* section;
  const char* key;
  Acp when;
  const char* reason;
};

// Every place where the system's profile functions and our store part, and why (docs/ini.md).
const ReadDifference kReadDifferences[] = {
    {"comments", "A", ";k", Acp::Any,
     "a line starting with ';' is a comment for us; Wine reads it as a key named \";k\""},
    {"quotes", "A", "q", Acp::Any, "no quoting in our files; the system strips a pair of quotes"},
    {"quotes", "A", "s", Acp::Any, "no quoting in our files; the system strips a pair of quotes"},
    {"gbk_names", "\u766E", "x", Acp::Western,
     "a GBK trail byte is never folded; code page 1252 takes trail byte 'A' for a letter"},
    {"gbk_names", "s", "\u766E", Acp::Western,
     "a GBK trail byte is never folded; code page 1252 takes trail byte 'A' for a letter"},
    {"long_values", "A", "hanzi", Acp::Any,
     "we never split a GBK character at the 10,239-byte limit; the system leaves half of one"},
};

// An edit listed with `same_reading` differs only in how the file is laid out: the system rewrites
// the whole file from what it parsed (blank lines dropped, blanks around names, '=' and values
// dropped, CR LF everywhere, a new key after the section's last line of any kind), where we change
// only the bytes of the one key. Both files then read the same.
struct EditDifference {
  const char* id;
  Acp when;
  bool same_reading;
  const char* reason;
};
constexpr const char* kRewrite = "the system rewrites the whole file; we change no other byte";
const EditDifference kEditDifferences[] = {
    {"replace keeps the blanks", Acp::Any, true, kRewrite},
    {"fill an empty value", Acp::Any, true, kRewrite},
    {"append to an LF file without final newline", Acp::Any, true, kRewrite},
    {"remove the last line without newline", Acp::Any, true, kRewrite},
    {"append after the last key", Acp::Any, true,
     "a new key goes right after the section's last key line, so a comment heading the next "
     "section stays with it; the system appends after the comment (and drops the blank line)"},
    {"trail byte 'a' is another key", Acp::Western, false,
     "a GBK trail byte is never folded; code page 1252 takes trail byte 'A' for a letter"},
    {"empty section name", Acp::Any, false,
     "an empty section name writes nothing; the system writes the key above the first section"},
    {"empty key name", Acp::Any, false, "an empty key name writes nothing; the system writes \"=1\""},
    {"blank key name", Acp::Any, false, "a blank key name writes nothing; the system writes \"=1\""},
};

bool applies(Acp when) {
  const UINT acp = GetACP();
  return when == Acp::Any || (when == Acp::Western && acp == 1252) || (when == Acp::Chinese && acp == 936);
}

using test::slurp;
using test::spit;

constexpr const char* kMissing = "<missing>";

// GetPrivateProfileStringA with the buffer size that gives the 10,239-byte limit.
std::string system_read(const fs::path& file, const std::string& section, const std::string& key) {
  std::string buf(10240, '\0');
  const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, buf.data(),
                                           static_cast<DWORD>(buf.size()), file.string().c_str());
  buf.resize(n);
  return buf;
}

class IniProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sk_ini_profile_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::cout << "  ANSI code page " << GetACP() << "\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(IniProfile, ReadsAgreeWithTheSystem) {
  const fs::path p = dir_ / "read.ini";
  for (const auto& r : test::ini_reads()) {
    const auto& files = test::ini_files();
    const auto f =
        std::find_if(files.begin(), files.end(), [&](auto& x) { return x.id == std::string_view(r.file); });
    ASSERT_NE(f, files.end());
    spit(p, f->bytes);
    const std::string ours = utf8_to_gbk(read(p, r.section, r.key, kMissing));
    const std::string theirs = system_read(p, utf8_to_gbk(r.section), utf8_to_gbk(r.key));
    const auto d = std::find_if(std::begin(kReadDifferences), std::end(kReadDifferences), [&](auto& x) {
      return x.id == std::string_view(r.file) && x.section == std::string_view(r.section) &&
             x.key == std::string_view(r.key);
    });
    SCOPED_TRACE(std::string(r.file) + " [" + r.section + "] " + r.key);
    EXPECT_EQ(ours, utf8_to_gbk(r.want.value_or(kMissing)));
    if (d != std::end(kReadDifferences) && applies(d->when)) {
      EXPECT_NE(ours, theirs) << "listed as different: " << d->reason;
    } else {
      EXPECT_EQ(ours, theirs) << ours.size() << " vs " << theirs.size() << " bytes";
    }
  }
}

TEST_F(IniProfile, EditsAgreeWithTheSystem) {
  const fs::path ours = dir_ / "ours.ini", theirs = dir_ / "theirs.ini";
  for (const auto& e : test::ini_edits()) {
    SCOPED_TRACE(e.id);
    fs::remove(ours);
    fs::remove(theirs);
    if (e.before) {
      spit(ours, *e.before);
      spit(theirs, *e.before);
    }
    const std::string section = utf8_to_gbk(e.section), key = utf8_to_gbk(e.key);
    if (e.op == test::IniEdit::Write) {
      write(ours, e.section, e.key, e.value);
      WritePrivateProfileStringA(section.c_str(), key.c_str(), utf8_to_gbk(e.value).c_str(),
                                 theirs.string().c_str());
    } else {
      remove(ours, e.section, e.key);
      WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, theirs.string().c_str());
    }
    const std::string a = fs::exists(ours) ? slurp(ours) : "<no file>";
    const std::string b = fs::exists(theirs) ? slurp(theirs) : "<no file>";
    const auto d = std::find_if(std::begin(kEditDifferences), std::end(kEditDifferences),
                                [&](auto& x) { return x.id == std::string_view(e.id); });
    if (d == std::end(kEditDifferences) || !applies(d->when)) {
      EXPECT_EQ(a, b);
      continue;
    }
    EXPECT_NE(a, b) << "listed as different: " << d->reason;
    if (d->same_reading) {
      EXPECT_EQ(system_read(ours, section, key), system_read(theirs, section, key));
      EXPECT_EQ(read(ours, e.section, e.key, kMissing), read(theirs, e.section, e.key, kMissing));
    }
  }
}

TEST_F(IniProfile, WidePathsAndAtomicReplace) {
  const fs::path sub = dir_ / fs::path(L"\u8BBE\u7F6E\u76EE\u5F55");  // 设置目录
  fs::create_directories(sub);
  const fs::path p = sub / "sl.ini";
  ASSERT_TRUE(write(p, "config", "Gkey", "65"));
  ASSERT_TRUE(write(p, "click", "mouse", "左键单击"));
  ASSERT_TRUE(write(p, "config", "Gkey", "36"));
  EXPECT_EQ(read(p, "CONFIG", "gkey", kMissing), "36");
  EXPECT_EQ(read(p, "click", "mouse", kMissing), "左键单击");
  wchar_t buf[64];
  GetPrivateProfileStringW(L"config", L"Gkey", L"", buf, 64, p.c_str());
  EXPECT_STREQ(buf, L"36");
  EXPECT_EQ(slurp(p), "[config]\r\nGkey=36\r\n[click]\r\nmouse=\xD7\xF3\xBC\xFC\xB5\xA5\xBB\xF7\r\n");

  // MoveFileExW cannot replace a directory: the temporary file goes again, the directory stays.
  const fs::path d = sub / "dir.ini";
  fs::create_directory(d);
  EXPECT_FALSE(replace_file_atomically(d, "x"));
  EXPECT_FALSE(write(d, "A", "k", "v"));
  EXPECT_TRUE(fs::is_directory(d));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(sub)) ++entries;
  EXPECT_EQ(entries, 2u);
}

// What the user set on the file survives a write: a read-only file is refused and left byte for
// byte; a replaced file keeps its attributes; a link is written through and stays a link.
TEST_F(IniProfile, ReplacingKeepsWhatTheUserSetOnTheFile) {
  const fs::path ro = dir_ / "readonly.ini";
  ASSERT_TRUE(write(ro, "config", "Gkey", "36"));
  const std::string before = slurp(ro);
  ASSERT_TRUE(SetFileAttributesW(ro.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(write(ro, "config", "Gkey", "35"));
  EXPECT_FALSE(remove(ro, "config", "Gkey"));
  EXPECT_EQ(slurp(ro), before);
  EXPECT_TRUE(GetFileAttributesW(ro.c_str()) & FILE_ATTRIBUTE_READONLY);
  SetFileAttributesW(ro.c_str(), FILE_ATTRIBUTE_NORMAL);

  const fs::path hidden = dir_ / "hidden.ini";
  ASSERT_TRUE(write(hidden, "config", "Gkey", "36"));
  ASSERT_TRUE(SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(write(hidden, "config", "Gkey", "35"));
  EXPECT_EQ(read(hidden, "config", "Gkey", kMissing), "35");
  EXPECT_TRUE(GetFileAttributesW(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN);

  const fs::path target = dir_ / "target.ini";
  const fs::path link = dir_ / "link.ini";
  ASSERT_TRUE(write(target, "config", "Gkey", "36"));
  std::error_code ec;
  fs::create_symlink(target, link, ec);
  if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
  ASSERT_TRUE(write(link, "config", "Gkey", "35"));
  EXPECT_EQ(read(target, "config", "Gkey", kMissing), "35");
  EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a file";
}

}  // namespace
}  // namespace sk::ini
