/*
 * Checks what the save dialog shows when it opens, and the font size steps of the editor. The
 * fixture gives each test its own folder, into which a script is saved first so that
 * open_save_dialog can read its description back. A fixed clock makes the proposed names
 * predictable.
 */
#include "editor/save_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "editor/font_size.h"

namespace sk::editor {
namespace {

namespace fs = std::filesystem;

// The trailing flag selects the 24-hour clock: hour 14 is written as "14" with true and as "02"
// with false.
const script::LocalTime kNow{{2024, 3, 5, 14, 20, 31}, true};

class SaveDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart; the removal below clears what an aborted
    // run left behind.
    dir_ = fs::temp_directory_path() / ("sk_editor_save_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(SaveDialogTest, ProposesTheSelectedScriptOrANameFromTheClock) {
  EXPECT_EQ(proposed_script_name("zuroro_daily.ini", kNow), "zuroro_daily.ini");
  EXPECT_EQ(proposed_script_name("", kNow), "zuroro_20240305142031.ini");
  EXPECT_EQ(proposed_script_name("", {{2024, 3, 5, 14, 20, 31}, false}), "zuroro_20240305022031.ini");
}

TEST_F(SaveDialogTest, OpensWithTheFilesDescriptionAndTheRepeatBoxAsItStands) {
  const std::vector<script::Row> rows = {{"s-1,1:200;", "200毫秒后: 鼠标左键 > 单击"}};
  ASSERT_TRUE(script::save_script(dir_, "zuroro_daily.ini", "每日签到\r\n先点开始", "3", rows, kNow).saved);

  // The repeat text is the caller's "7x", unchecked, and not the "3" saved in the file. The
  // description comes back with a line end after its last line, though it was saved without one.
  EXPECT_EQ(open_save_dialog(dir_, "zuroro_daily.ini", "7x", kNow),
            (SaveDialogFields{"zuroro_daily.ini", "7x", "每日签到\r\n先点开始\r\n"}));
  // Nothing selected: a fresh name, and no file of that name to describe.
  EXPECT_EQ(open_save_dialog(dir_, "", "0", kNow), (SaveDialogFields{"zuroro_20240305142031.ini", "0", ""}));
}

TEST(FontSize, OnePointPerPressWithinTheFontLimits) {
  // Results are held to 1 through 1638. INT32_MAX with Up must come out as 1638, so adding one
  // before limiting would overflow.
  struct Case {
    int points;
    FontStep step;
    int want;
  } const cases[] = {{12, FontStep::Up, 13},   {12, FontStep::Down, 11},     {1, FontStep::Down, 1},
                     {2, FontStep::Down, 1},   {1638, FontStep::Up, 1638},   {0, FontStep::Down, 1},
                     {INT32_MAX, FontStep::Up, 1638}};
  for (const Case& c : cases) {
    EXPECT_EQ(step_font_points(c.points, c.step), c.want) << c.points << (c.step == FontStep::Up ? " +" : " -");
  }
}

}  // namespace
}  // namespace sk::editor
