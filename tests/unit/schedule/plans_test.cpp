/*
 * Checks the life of a plan list: rows of time and script name are written to a GBK ini file, read
 * back, edited through the dialog rules and walked in order by a cursor. The reader takes its row
 * count from the '[' characters in the file and then looks up sections numbered from 1, which
 * explains many of the odd-looking expectations. Tests that touch the disk use a fixture with its
 * own directory, while the others work on bytes and values alone. User-visible messages are
 * compared word for word.
 */
#include "schedule/plans.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "../../common/files.h"
#include "support/ini.h"

namespace sk::schedule {
namespace {

namespace fs = std::filesystem;

// A fixed save time, since it is written into the first line and would otherwise make the bytes
// differ from run to run.
const DateTime kSavedAt{2024, 3, 5, 14, 20, 31};
const std::vector<Plan> kPlans = {{"06:30:00", "zuroro_daily.ini"}, {"18:00:00", "zuroro_签到.ini"}};

class PlanFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel test processes and different tests out of each
    // other's directories.
    dir_ = fs::temp_directory_path() / ("sk_schedule_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left after ending without TearDown.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path file() const { return dir_ / "rirazo.ini"; }
  // Created empty for each test, so the plan file does not exist until the test writes it.
  fs::path dir_;
};

TEST(PlanFileBytes, FirstLineThenOneSectionPerRowInGbk) {
  const std::string expected = utf8_to_gbk(
      "# 由霜岭挂机订阅版8.97自动生成：2024年3月5日14时20分31秒\r\n\r\n"
      "[1]\r\nplan_time=06:30:00\r\nplan_ini=zuroro_daily.ini\r\n"
      "[2]\r\nplan_time=18:00:00\r\nplan_ini=zuroro_签到.ini\r\n");
  EXPECT_EQ(plan_file_bytes(kPlans, kSavedAt), expected);
  // The date-time text leaves out zero time parts.
  EXPECT_EQ(first_line({2024, 3, 5, 14, 0, 0}), "# 由霜岭挂机订阅版8.97自动生成：2024年3月5日14时\r\n\r\n");
}

TEST(PlanFileBytes, ValueEndsAtItsFirstLineBreak) {
  // Written unchanged, "\r\n[9]" would start a new section and its bracket would add a row on
  // loading. Cutting each value at its first CR or LF keeps one plan to one section.
  const std::vector<Plan> plans = {{"06:30:00\r\n[9]", "zuroro_a.ini\nplan_ini=x"}};
  const std::vector<Plan> back = plans_from_bytes(plan_file_bytes(plans, kSavedAt));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], (Plan{"06:30:00", "zuroro_a.ini"}));
}

TEST(PlansFromBytes, OneRowPerBracketCharacter) {
  struct Case {
    const char* name;
    std::string utf8;
    std::vector<Plan> rows;
  };
  // The number of '[' decides how many sections are asked for, starting at [1]. "zuroro_[x].ini"
  // under [1] makes two brackets, so [2] is asked for too and comes back as an empty row. A lone
  // [2] makes one bracket, so only the absent [1] is read.
  const std::vector<Case> cases = {
      {"plain", "# c\r\n\r\n[1]\r\nplan_time=01:02:03\r\nplan_ini=zuroro_a.ini\r\n", {{"01:02:03", "zuroro_a.ini"}}},
      {"bracket in a script name adds an empty row",
       "[1]\r\nplan_time=01:02:03\r\nplan_ini=zuroro_[x].ini\r\n",
       {{"01:02:03", "zuroro_[x].ini"}, {"", ""}}},
      {"bracket in the comment line", "# [note]\r\n[1]\r\nplan_time=t\r\nplan_ini=s\r\n", {{"t", "s"}, {"", ""}}},
      {"sections beyond the count are not read", "[2]\r\nplan_time=b\r\nplan_ini=y\r\n", {{"", ""}}},
      {"missing keys read empty", "[1]\r\nplan_ini=s\r\n", {{"", "s"}}},
      {"no brackets", "# nothing\r\n", {}},
      {"keys compare without case", "[1]\r\nPLAN_TIME=t\r\nPlan_Ini=s\r\n", {{"t", "s"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plans_from_bytes(utf8_to_gbk(c.utf8)), c.rows) << c.name;
  }
}

TEST(PlansFromBytes, GbkTrailByteIsNoBracket) {
  // 0x81 0x5B is one GBK character whose trail byte equals '['.
  const std::string gbk = "# \x81\x5B\r\n[1]\r\nplan_time=t\r\nplan_ini=s\r\n";
  EXPECT_EQ(plans_from_bytes(gbk), (std::vector<Plan>{{"t", "s"}}));
}

TEST_F(PlanFileTest, SaveThenLoadIsByteExact) {
  const SaveResult saved = save_plans(file(), kPlans, kSavedAt);
  EXPECT_TRUE(saved.saved);
  EXPECT_EQ(saved.message.text, "rirazo.ini：保存完毕！");
  EXPECT_EQ(saved.message.title, "霜岭软件提醒");
  const std::string bytes = test::slurp(file());
  const LoadedPlans loaded = load_plans(file());
  ASSERT_TRUE(loaded.found);
  EXPECT_EQ(loaded.plans, kPlans);
  // Saves the loaded rows with the same time stamp, so any byte that differs comes from the round
  // trip itself.
  save_plans(file(), loaded.plans, kSavedAt);
  EXPECT_EQ(test::slurp(file()), bytes);
}

TEST_F(PlanFileTest, SaveReplacesTheWholeFile) {
  // The old file has three sections and a foreign key. Had the save merged into it, the leftover
  // brackets would load as additional rows.
  test::spit(file(), "[1]\r\nplan_time=a\r\nplan_ini=b\r\n[2]\r\n[3]\r\nplan_ini=old\r\nother=1\r\n");
  ASSERT_TRUE(save_plans(file(), std::vector<Plan>{{"t", "s"}}, kSavedAt).saved);
  EXPECT_EQ(load_plans(file()).plans, (std::vector<Plan>{{"t", "s"}}));
}

TEST_F(PlanFileTest, EmptyListIsRefusedAndTheFileKept) {
  // The content need not be a valid plan file; it only shows that the refusal comes before
  // anything is written.
  test::spit(file(), "keep");
  const SaveResult r = save_plans(file(), {}, kSavedAt);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.message.text, "任务为空，无法保存！");
  EXPECT_EQ(r.message.title, "温馨提示");
  EXPECT_EQ(test::slurp(file()), "keep");
}

TEST_F(PlanFileTest, FailedWriteReportsAndLeavesNoFile) {
  // The parent directory does not exist, so the file cannot be created.
  const SaveResult r = save_plans(dir_ / "missing" / "rirazo.ini", kPlans, kSavedAt);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.message.text, "rirazo.ini：写入文件失败，请检查是否被安全软件拦截权限！");
  EXPECT_FALSE(fs::exists(dir_ / "missing" / "rirazo.ini"));
}

// A file above either bound gives no rows and says why; at the bounds every plan loads.
TEST_F(PlanFileTest, FilesBeyondTheBoundsGiveNoRowsAndSayWhy) {
  EXPECT_FALSE(load_plans(file()).found);
  // A file that does not exist is neither found nor refused, which keeps it apart from one that
  // exists but is too large.
  EXPECT_FALSE(load_plans(file()).refusal);
  const std::string tail = "，未载入计划！保存计划会覆盖这个文件。";
  const struct {
    std::string bytes;
    // Also holds the start of the expected message; the shared tail is appended when comparing.
    std::string why;  // empty: loaded
    size_t rows;
  } cases[] = {
      {std::string(kMaxPlanFileBytes + 1, ';'), "rirazo.ini：文件超过1MB", 0},
      {std::string(kMaxPlanFileBytes, '['), "rirazo.ini：计划超过10000个", 0},
      {std::string(kMaxPlans + 1, '['), "rirazo.ini：计划超过10000个", 0},
      {std::string(kMaxPlans, '['), "", kMaxPlans},
      {"# \x81\x5B\r\n" + std::string(kMaxPlans, '['), "", kMaxPlans},  // a GBK trail byte is no '['
  };
  // Both bounds are inclusive. A file of exactly kMaxPlanFileBytes passes the size check and is
  // refused for its number of brackets instead, while exactly kMaxPlans brackets load as that many
  // empty rows.
  for (const auto& c : cases) {
    test::spit(file(), c.bytes);
    const LoadedPlans loaded = load_plans(file());
    EXPECT_TRUE(loaded.found);
    EXPECT_EQ(loaded.plans.size(), c.rows);
    if (c.why.empty()) {
      // The streamed operand is evaluated only when the expectation fails, so the absent refusal
      // is not dereferenced on success.
      EXPECT_FALSE(loaded.refusal) << loaded.refusal->text;
      continue;
    }
    ASSERT_TRUE(loaded.refusal) << c.why;
    EXPECT_EQ(loaded.refusal->text, c.why + tail);
    EXPECT_EQ(loaded.refusal->title, "霜岭软件提醒");
    EXPECT_EQ(loaded.refusal->icon, MessageIcon::Warning);
  }
  EXPECT_EQ(save_over_question().text, "rirazo.ini没有载入，保存会用列表中的计划替换它原有的全部内容。是否保存？");
}

TEST(PlanTimes, OnlyTimesOfDayTheClockShows) {
  // Two digits are required in each part: "7:5:0" names a real time but is refused, as are
  // trailing blanks and additional parts.
  const struct {
    const char* time;
    bool valid;
  } cases[] = {
      {"00:00:00", true},  {"23:59:59", true},  {"06:30:00", true},   {"12:00:00", true},
      {"24:00:00", false}, {"25:61:00", false}, {"7:5:0", false},     {"07:60:00", false}, {"07:05:60", false},
      {"", false},         {"07:05", false},    {"07:05:00 ", false}, {"07-05-00", false}, {"0a:05:00", false},
      {"-1:05:00", false}, {"07:05:00:00", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_time_of_day(c.time), c.valid) << c.time;
  // The dialog refuses what the rule refuses, after the empty-part check.
  EXPECT_FALSE(validate_plan({"07", "05", "00"}, "zuroro_a.ini"));
  const auto refused = validate_plan({"25", "61", "00"}, "zuroro_a.ini");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->text, "“25:61:00”不是有效的时间，计划不会触发！\r\n请按24小时计时法填写两位数的时、分、秒：00:00:00-23:59:59");
  EXPECT_EQ(refused->title, "霜岭软件提示");
  // "7" and "0" break the two-digit rule as well, but the empty part is reported first.
  EXPECT_EQ(validate_plan({"7", "", "0"}, "zuroro_a.ini")->text, "时间和脚本不能为空，因为不能添加无效的脚本计划！");
}

TEST(PlanSettings, ValuesAndColumns) {
  EXPECT_EQ(parse_plan_type("time"), PlanType::Timed);
  EXPECT_EQ(parse_plan_type("task"), PlanType::Sequential);
  EXPECT_EQ(parse_plan_type("TASK"), std::nullopt);
  EXPECT_EQ(parse_plan_type(plan_type_value(PlanType::Sequential)), PlanType::Sequential);
  EXPECT_TRUE(plan_enabled(plan_status_value(true)));
  EXPECT_FALSE(plan_enabled(plan_status_value(false)));
  // Only the exact stored value enables a plan; other spellings and empty text leave it off.
  EXPECT_FALSE(plan_enabled("Enable"));
  EXPECT_FALSE(plan_enabled(""));
  const std::vector<Column> timed = plan_columns(PlanType::Timed);
  const std::vector<Column> seq = plan_columns(PlanType::Sequential);
  ASSERT_EQ(timed.size(), 3u);
  EXPECT_EQ(timed[0].title, "时间");
  EXPECT_EQ(timed[0].width, 80);
  // Width 0 hides the time column for sequential plans while the column itself stays, so the
  // script column keeps index 1 in both lists.
  EXPECT_EQ(seq[0].width, 0);
  EXPECT_EQ(timed[1].title, "脚本");
  EXPECT_EQ(timed[1].width, 200);
  EXPECT_EQ(timed[2].title, "状态");
  EXPECT_EQ(timed[2].width, 0);
}

TEST(AddPlanDialog, SplitTakesFirstAndLastColon) {
  struct Case {
    const char* time;
    TimeParts parts;
  };
  // The hour ends at the first colon and the second starts after the last. "1:2:3:4" therefore
  // loses its "3", and in "1:2" both are the same colon, which leaves the seconds empty.
  const Case cases[] = {
      {"06:30:00", {"06", "30", "00"}},
      {"7:5:0", {"7", "5", "0"}},
      {"1:2:3:4", {"1", "2", "4"}},
      {"1:2", {"1", "2", ""}},
      {"12", {"12", "", ""}},
      {"::", {"", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_plan_time(c.time), c.parts) << c.time;
  // Joining adds no zeros, so the parts come back as typed.
  EXPECT_EQ(join_plan_time({"7", "5", "0"}), "7:5:0");
}

TEST(AddPlanDialog, ValidationAndInitialBoxes) {
  EXPECT_EQ(validate_plan({"18", "00", "00"}, "zuroro_a.ini"), std::nullopt);
  // Each part is left empty in turn, so a check that skips one of them fails.
  const TimeParts missing[] = {{"", "00", "00"}, {"18", "", "00"}, {"18", "00", ""}};
  for (const TimeParts& p : missing) {
    const auto m = validate_plan(p, "zuroro_a.ini");
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text, "时间和脚本不能为空，因为不能添加无效的脚本计划！");
    EXPECT_EQ(m->title, "霜岭软件提示");
  }
  EXPECT_TRUE(validate_plan({"18", "00", "00"}, "").has_value());

  // The false flag means a 12-hour display: hour 18 fills the box as "06". With the flag set, the
  // next case gives "18".
  const script::LocalTime evening{{2024, 3, 5, 18, 4, 9}, false};
  EXPECT_EQ(initial_time_parts(PlanType::Timed, evening), (TimeParts{"06", "04", "09"}));
  EXPECT_EQ(initial_time_parts(PlanType::Timed, {evening.at, true}), (TimeParts{"18", "04", "09"}));
  EXPECT_EQ(initial_time_parts(PlanType::Sequential, evening), (TimeParts{"00", "00", "00"}));
  EXPECT_EQ(time_help_message().text, "时间格式为24小时计时法：\r\n00:00:00-23:59:59");
}

TEST(PlanCursor, WalksRowsInOrderAndWraps) {
  PlanCursor cursor;
  cursor.restart();
  std::vector<size_t> seen;
  // The row count is passed on every call because the list may change between calls. Dereferencing
  // is fine here, as a count of 3 always yields a row.
  for (int i = 0; i < 7; ++i) seen.push_back(*cursor.next(3));
  EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 2, 0, 1, 2, 0}));

  PlanCursor single;
  EXPECT_EQ(single.next(1), 0u);
  // The index goes back to -1 as soon as the last row is handed out, not on the following call.
  EXPECT_EQ(single.index(), -1);  // wraps at once: one plan replays forever
  EXPECT_EQ(single.next(1), 0u);
}

TEST(PlanCursor, EmptyPlanAndShrunkList) {
  PlanCursor cursor;
  // An empty list yields nothing and leaves the cursor at the start, so the next call still gives
  // row 0.
  EXPECT_EQ(cursor.next(0), std::nullopt);
  EXPECT_EQ(cursor.next(3), 0u);
  EXPECT_EQ(cursor.next(3), 1u);
  // Row 1 was the last one given, so row 2 would be due, but only one row is left. Row 0 is then
  // also the last row, the cursor wraps, and the call after it gives 0 again.
  EXPECT_EQ(cursor.next(1), 0u);  // rows deleted during the run: start again at the top
  EXPECT_EQ(cursor.next(3), 0u);
}

}  // namespace
}  // namespace sk::schedule
