// The shell's composed texts and program-wide values.
#include <gtest/gtest.h>

#include "app/program_values.h"
#include "app/shell_texts.h"

namespace {

TEST(ShellTexts, StartupLinesAndCaptions) {
  // The line break comes first, so the title starts on a fresh line of the log.
  EXPECT_EQ(sk::texts::startup_title_line(), "\r\n霜岭挂机订阅版8.97 ");
  EXPECT_EQ(sk::texts::startup_sync_line(0), "同步 0\r\n");
  EXPECT_EQ(sk::texts::startup_sync_line(1), "同步 1\r\n");
  EXPECT_EQ(sk::texts::guaji_caption("Home键"), "开始（Home键）");
  EXPECT_EQ(sk::texts::guaji_caption(""), "开始（）");  // a hotkey that failed to register
  EXPECT_EQ(sk::texts::click_title("Pause键"), "霜岭连点（Pause键）");
  EXPECT_EQ(sk::texts::press_title("Pause键"), "霜岭连按（Alt+Pause键）");
}

TEST(ProgramValues, DerivedPathsHaveNoTrailingSeparator) {
  // Both spellings must give the same values. A std::filesystem::path with a trailing separator
  // does not equal one without, so the comparisons below would catch one left in place.
  for (const char* dir : {"/games/sk", "/games/sk/"}) {
    sk::ProgramValues v = sk::make_program_values(dir, "/tmp/");
    EXPECT_EQ(v.program_dir, std::filesystem::path("/games/sk")) << dir;
    EXPECT_EQ(v.temp_dir, std::filesystem::path("/tmp"));
    EXPECT_EQ(v.plugin_dir, std::filesystem::path("/games/sk/plugin"));
    EXPECT_EQ(v.settings_path, std::filesystem::path("/games/sk/sl.ini"));
    // The u8 literal makes the path constructor read the name as UTF-8, whatever the narrow
    // encoding is.
    EXPECT_TRUE(v.custom_background_path == std::filesystem::path("/games/sk") / std::filesystem::path(u8"霜岭订阅版霜岭图.jpg"));
    EXPECT_EQ(v.notice_sync, 0);
  }
}

}  // namespace
