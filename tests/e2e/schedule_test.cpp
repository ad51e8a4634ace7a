// Unattended runs on the real exe: plans started by the clock or one after another, the plan page and
// its dialog, the process guard watching our target program, and the timed shutdown with its commands
// recorded instead of run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "driver.h"
#include "ui/dialog_win.h"

#include <commctrl.h>

using namespace e2e;

namespace {

// The whole text the debug control shows after a stop. Tests compare it for equality, line end
// included, so one more logged line would fail them.
const std::string kStopLine = "[任务]停止_挂机：全部停止\r\n";
// Ends inside [config] on purpose: text passed to start() without a section header of its own,
// such as guard_process=, lands in that section, while text beginning with [plan] opens a new one.
const std::string kTypes = "[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n";

// In a Windows time picture an upper-case H means hours 0-23 and a lower-case h means 1-12. If the
// picture can't be read, the 24-hour rule is assumed.
bool locale_uses_24_hours() {
  wchar_t picture[100] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, picture, 100) == 0) return true;
  return std::wstring(picture).find(L'H') != std::wstring::npos;
}

// Adds whole seconds to the local time by way of FILETIME, so the carry into minutes, hours and
// the next day comes from the conversion: 23:59:58 plus 8 gives 00:00:06. Neither conversion
// applies a time zone, so local time stays local.
SYSTEMTIME local_time_in(int seconds) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME f;
  SystemTimeToFileTime(&now, &f);
  ULARGE_INTEGER u{{f.dwLowDateTime, f.dwHighDateTime}};
  // FILETIME counts in steps of 100 ns, hence ten million to a second. The sum is made in one
  // 64-bit value so that an overflow of the low half reaches the high half.
  u.QuadPart += static_cast<ULONGLONG>(seconds) * 10'000'000;
  f = {u.LowPart, u.HighPart};
  FileTimeToSystemTime(&f, &now);
  return now;
}

// The plan's clock text `seconds` from now, by the user's hour rule.
std::string clock_in(int seconds) {
  const SYSTEMTIME t = local_time_in(seconds);
  int h = t.wHour;
  // On a 12-hour clock both 0 and 12 are written 12, and 13 becomes 1: 15:04:05 gives 03:04:05 and
  // 00:04:05 gives 12:04:05. No morning or afternoon mark is added.
  if (!locale_uses_24_hours()) h = h % 12 == 0 ? 12 : h % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, t.wMinute, t.wSecond);
  return text;
}

// Writes the pairs of time and script name as sections numbered from 1 in the order given. The
// times go in unchecked, so tests can also plant ones the program must reject.
std::string plan_file(const std::vector<std::pair<std::string, std::string>>& plans) {
  std::string s = "# e2e\r\n\r\n";
  for (size_t i = 0; i < plans.size(); ++i)
    s += "[" + std::to_string(i + 1) + "]\r\nplan_time=" + plans[i].first + "\r\nplan_ini=" + plans[i].second + "\r\n";
  return s;
}

// The virtual-key codes of the presses in order of arrival, 65 for A and 66 for B. Home is left
// out because the tests press it as the start and stop hotkey while the target is active, and it
// must not count as a script's key.
std::vector<long long> key_downs(const std::vector<Event>& events) {
  std::vector<long long> out;
  for (const auto& e : only(events, {"keydown"}))
    if (e.at("vk") != VK_HOME) out.push_back(e.at("vk"));
  return out;
}

// The target and the program are optional because a test has to write its scripts and plans into
// the directory before the program starts. Tests that need no target fill only app and skip
// start().
struct Unattended : ::testing::Test {
  // The order matters: sl.ini must be there before the program reads it at start-up, and the
  // target is activated last because clicking the mode control comes before it and the played keys
  // are counted in the target.
  void start(const std::string& ini) {
    target.emplace(Target::start(dir, {kBesideApp}));
    dir.write("sl.ini", kTypes + ini);
    app.emplace(App::start(dir));
    app->control("模式_挂机自定义").click();
    target->activate();
  }
  void stop_with_home() {
    target->activate();
    xdo::key("Home");
    // A failed ASSERT here leaves only this helper, not the test that called it. Home toggles, so
    // this helper stops a run only when one is armed or playing.
    ASSERT_TRUE(wait_until([&] { return !app->control("选择框_online").checked(); }, 3000ms));
  }
  // Declared first so that it is destroyed last: the program goes first, then the target, and only
  // then the directory they were started with.
  ProgramDir dir;
  std::optional<Target> target;
  std::optional<App> app;
};

// ---- Plans ---------------------------------------------------------------------------------------------

// The plan's second lasts two trigger ticks: the script (one tap of A) must start once, not twice.
TEST_F(Unattended, TimedPlanStartsItsScriptOnceAndStaysArmed) {
  // The script's 65 is the virtual-key code of A, the value key_downs() returns for it.
  dir.write("zuroro_a.ini", script_file(1, {"j-65,0:10;"}));
  // Lead enough for a busy machine to start the program and arm the plan before its second comes.
  dir.write("rirazo.ini", plan_file({{clock_in(8), "zuroro_a.ini"}, {"7:5:0", "zuroro_a.ini"}}));
  start("[plan]\r\nplan_type=time\r\nplan_status=enable\r\n");
  xdo::key("Home");
  ASSERT_TRUE(wait_until([&] { return app->control("选择框_online").checked(); }, 3000ms));
  EXPECT_EQ(app->control("超级列表框1").list_count(), 0) << "timed mode waits with an empty action list";
  // The plan's 8 seconds began before the program was launched, so a limit of 12 seconds from here
  // covers the rest with room for a slow machine.
  target->wait_events([](const auto& ev) { return !key_downs(ev).empty(); }, 12000ms);
  Sleep(2000);  // a second firing would come within half a second
  // Compares the whole list, so a second start would show as two entries of 65 and any stray key
  // would fail too.
  EXPECT_EQ(key_downs(target->events()), std::vector<long long>{65});
  const Control plans = app->control("超级列表框3");
  // The date and time in this cell change with each run, so only the length is compared, 19
  // characters.
  EXPECT_EQ(plans.list_cell(0, 2).size(), std::string("2026-01-01 00:00:00").size()) << plans.list_cell(0, 2);
  EXPECT_EQ(plans.list_cell(1, 2), "时间无效，不会触发") << "a time that is no clock text is marked and never fires";
  EXPECT_EQ(app->control("超级列表框1").list_count(), 1) << "the plan's script was loaded";
  EXPECT_TRUE(app->control("选择框_online").checked()) << "the scheduler stays armed after the script's run";
  stop_with_home();
}

// A plan never waits on the question about unsaved rows: its script loads and plays while the question
// is open, and the choice that asked is dropped whatever the answer.
TEST_F(Unattended, APlanLoadsItsScriptWhileTheUnsavedRowsQuestionIsOpen) {
  dir.write("zuroro_a.ini", script_file(1, {"j-65,0:10;"}));
  dir.write("zuroro_b.ini", script_file(1, {"j-66,0:10;"}));
  // Ten seconds must cover the start, the paste and the opening of the question. If the plan fired
  // earlier, it would not meet an open question.
  dir.write("rirazo.ini", plan_file({{clock_in(10), "zuroro_a.ini"}}));
  start("[plan]\r\nplan_type=time\r\nplan_status=enable\r\n");
  xdo::key("Home");
  ASSERT_TRUE(wait_until([&] { return app->control("选择框_online").checked(); }, 3000ms));
  // Rows of the user's own, never saved.
  const Control list = app->control("超级列表框1");
  // The tab separates the row's columns: the action, which would play key 67 (C), and a note.
  // Neither script file contains that key, so a run of these rows could not pass for the plan.
  ASSERT_TRUE(sk::ui::set_clipboard_text(nullptr, L"j-67,0:10;\tmine\r\n"));
  app->activate();
  xdo::click(list.screen_center());
  xdo::key("ctrl+v");
  ASSERT_TRUE(wait_until([&] { return list.list_count() == 1; }));
  const Control combo = app->control("组合框_脚本列表");
  const auto items = combo.combo_items();
  // The order of the names in the box is not taken for granted. There are just two scripts, so if
  // b is not first it is second.
  const int b = items[0] == "zuroro_b.ini" ? 0 : 1;
  // Posted, not sent: the choice opens a modal question, and a call waiting for the choice to
  // finish would not return while the question is open.
  combo.post_select_combo(b);
  const MsgBox question = app->wait_message_box("霜岭软件提醒");
  EXPECT_EQ(question.text, "当前脚本已修改，是否保存？");
  target->activate();  // the plan's keys go to the target, the question stays open
  target->wait_events([](const auto& ev) { return !key_downs(ev).empty(); }, 15000ms);
  EXPECT_EQ(key_downs(target->events()), std::vector<long long>{65}) << "the plan played while the question was open";
  question.press(IDNO);
  app->sync();
  EXPECT_EQ(list.list_count(), 1);
  EXPECT_EQ(list.list_cell(0, 0), "j-65,0:10;") << "the plan's rows stand, not the choice's";
  // The index refers to the names read before the question. The box has to show the plan's script
  // again, not b, which was picked by hand.
  EXPECT_EQ(items[static_cast<size_t>(combo.combo_selection())], "zuroro_a.ini");
  stop_with_home();
}

TEST_F(Unattended, SequentialPlansPlayInTurnAndWrapUntilThePlanIsSwitchedOff) {
  dir.write("zuroro_a.ini", script_file(1, {"j-65,0:30;"}));
  dir.write("zuroro_b.ini", script_file(1, {"j-66,0:30;"}));
  // Both plans carry the same time, yet they have to play one after the other: in this mode the
  // order of the rows decides.
  dir.write("rirazo.ini", plan_file({{"00:00:00", "zuroro_a.ini"}, {"00:00:00", "zuroro_b.ini"}}));
  start("[plan]\r\nplan_type=task\r\nplan_status=enable\r\n");
  xdo::key("Home");
  // Five presses are A, B, A, B, A, so the list has wrapped twice by then, not merely reached its
  // end.
  target->wait_events([](const auto& ev) { return key_downs(ev).size() >= 5; }, 8000ms);
  // Switching the plan off stops everything and stores the switch.
  app->control("选择框_启用计划").click();
  ASSERT_TRUE(wait_until([&] { return app->control("debug").text() == kStopLine; }, 3000ms));
  EXPECT_FALSE(app->control("选择框_online").checked());
  const auto downs = key_downs(target->events());
  ASSERT_GE(downs.size(), 5u);
  // Even positions come from the first plan and odd ones from the second. A plan skipped or played
  // twice would shift the rest and fail from there on.
  for (size_t i = 0; i < downs.size(); ++i) EXPECT_EQ(downs[i], i % 2 ? 66 : 65) << "key " << i;
  EXPECT_NE(dir.read("sl.ini").find("plan_status=disable"), std::string::npos);
}

TEST_F(Unattended, PlansSwitchedOnWithoutRowsLeadToThePlanPage) {
  start("");
  Control box = app->control("选择框_启用计划");
  box.post_click();
  const MsgBox notice = app->wait_message_box("霜岭软件提示");
  EXPECT_EQ(notice.text, "请根据需要为定时计划添加内容");
  notice.press();
  // The box stays ticked although the stored switch says disable: with no rows the tick only leads
  // to the plan page, tab 9, and is not saved as enabled.
  EXPECT_TRUE(box.checked());
  EXPECT_EQ(app->control("选择夹1").tab_selection(), 9);
  EXPECT_NE(dir.read("sl.ini").find("plan_status=disable"), std::string::npos);
  // A start with the empty plan shows the page again and starts nothing.
  app->control("button_do_guaji").click();
  target->activate();
  xdo::key("Home");
  // The page was left just before, so finding tab 9 again shows that the hotkey brought it back.
  ASSERT_TRUE(wait_until([&] { return app->control("选择夹1").tab_selection() == 9; }, 3000ms));
  EXPECT_TRUE(wait_balloon("无法找到您的编程定时计划，请添加后再使用编程计划挂机！"));
  EXPECT_EQ(app->control("debug").text().find("启动_挂机"), std::string::npos);
}

TEST_F(Unattended, PlanPageAddsSavesClearsAndReloads) {
  dir.write("zuroro_a.ini", script_file(1, {"j-65,0:10;"}));
  dir.write("zuroro_b.ini", script_file(1, {"j-66,0:10;"}));
  start("");
  app->control("按钮22_编程计划").click();
  EXPECT_EQ(app->control("选择夹1").tab_selection(), 9);
  const Control plans = app->control("超级列表框3");

  // Saving nothing is refused.
  app->control("按钮17").post_click();
  app->wait_message_box("温馨提示").press();
  EXPECT_FALSE(dir.exists("rirazo.ini"));

  app->control("按钮19").post_click();
  HWND dialog = app->wait_window("编辑 脚本定时回放计划");
  // The order checked here is what later steps rely on: index 1 is zuroro_b.ini.
  EXPECT_EQ(app->control_in(dialog, "计划/组合框_脚本计划列表").combo_items(),
            (std::vector<std::string>{"zuroro_a.ini", "zuroro_b.ini"}));
  app->control_in(dialog, "计划/按钮1").post_click();  // no script chosen
  EXPECT_EQ(app->wait_message_box("霜岭软件提示").text, "时间和脚本不能为空，因为不能添加无效的脚本计划！");
  // The same box as in the line above, which only read its text; it has to be pressed away before
  // the dialog can be used again.
  app->wait_message_box("霜岭软件提示").press();
  app->control_in(dialog, "计划/组合框_脚本计划列表").select_combo(1);
  // Times the clock never shows are refused.
  for (auto [h, m, sec] : {std::tuple{"25", "61", "00"}, {"7", "5", "0"}, {"07", "05", "60"}}) {
    // The three times fail in different ways: 25:61:00 has the hour and the minute out of range,
    // 7:5:0 lacks the second digits, and 07:05:60 is one past the last second. All three boxes are
    // refilled in each round so nothing is left from the one before.
    for (auto [name, text] : {std::pair{"计划/编辑框1", h}, {"计划/编辑框2", m}, {"计划/编辑框3", sec}})
      app->control_in(dialog, name).set_text(text);
    app->control_in(dialog, "计划/按钮1").post_click();
    const MsgBox refused = app->wait_message_box("霜岭软件提示");
    EXPECT_EQ(refused.text, "“" + std::string(h) + ":" + m + ":" + sec +
                                "”不是有效的时间，计划不会触发！\r\n请按24小时计时法填写两位数的时、分、秒：00:00:00-23:59:59");
    refused.press();
    app->sync();
    EXPECT_EQ(plans.list_count(), 0);
  }
  for (auto [name, text] : {std::pair{"计划/编辑框1", "07"}, {"计划/编辑框2", "05"}, {"计划/编辑框3", "00"}})
    app->control_in(dialog, name).set_text(text);
  app->control_in(dialog, "计划/按钮1").post_click();
  EXPECT_EQ(app->wait_message_box("霜岭软件提示").text, "添加成功！");
  app->wait_message_box("霜岭软件提示").press();
  // After adding a plan the dialog stays open for another one, so the test has to close it.
  Control(dialog).post(WM_CLOSE);
  ASSERT_TRUE(wait_until([&] { return !app->has_window("编辑 脚本定时回放计划"); }, 3000ms));
  ASSERT_EQ(plans.list_count(), 1);
  EXPECT_EQ(plans.list_cell(0, 0), "07:05:00");
  EXPECT_EQ(plans.list_cell(0, 1), "zuroro_b.ini");

  // Sequential mode is stored with the plans.
  app->control("组合框_脚本计划类型").select_combo(1);
  app->control("按钮17").post_click();
  EXPECT_EQ(app->wait_message_box("霜岭软件提醒").text, "rirazo.ini：保存完毕！");
  app->wait_message_box("霜岭软件提醒").press();
  const std::string file = dir.read("rirazo.ini");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. What follows the prefix on that line is not compared.
  EXPECT_EQ(file.rfind(gbk("# 由霜岭挂机订阅版8.97自动生成："), 0), 0u) << file;
  EXPECT_NE(file.find("\r\n\r\n[1]\r\nplan_time=07:05:00\r\nplan_ini=zuroro_b.ini\r\n"), std::string::npos) << file;
  EXPECT_NE(dir.read("sl.ini").find("plan_type=task"), std::string::npos);

  // Clearing empties the list but not the file, so the reload after it must bring the saved row
  // back.
  app->control("按钮20").click();
  EXPECT_EQ(plans.list_count(), 0);
  app->control("按钮21").click();
  ASSERT_EQ(plans.list_count(), 1);
  EXPECT_EQ(plans.list_cell(0, 1), "zuroro_b.ini");

  // A double-click edits the row in place; the dialog closes by itself.
  app->activate();
  const RECT r = plans.screen_rect();
  const RECT header = Control(reinterpret_cast<HWND>(plans.send(LVM_GETHEADER))).screen_rect();
  // Screen coordinates a few pixels under the column header, which puts the point inside the first
  // row. The header's own rectangle is used so that its height need not be known.
  const POINT row0{r.left + 30, header.bottom + 8};
  xdo::click(row0, 1, 2);
  dialog = app->wait_window("编辑 脚本定时回放计划");
  EXPECT_EQ(app->control_in(dialog, "计划/编辑框1").text(), "07");
  EXPECT_EQ(app->control_in(dialog, "计划/组合框_脚本计划列表").combo_selection(), 1);
  app->control_in(dialog, "计划/编辑框3").set_text("30");
  app->control_in(dialog, "计划/按钮1").post_click();
  ASSERT_TRUE(wait_until([&] { return !app->has_window("编辑 脚本定时回放计划"); }, 3000ms));
  // Only the seconds were changed, and the count of one below shows that the row was replaced and
  // no second one added.
  EXPECT_EQ(plans.list_cell(0, 0), "07:05:30");
  EXPECT_EQ(plans.list_count(), 1);

  // A right-click deletes the row at once.
  xdo::click(row0, 3);
  EXPECT_TRUE(wait_until([&] { return plans.list_count() == 0; }, 3000ms));
}

// Plan files the list will not hold: too many plans (100,000 and 1,000,000 "[") or too many bytes.
// The window comes up at once and says why; a plan file that was not loaded is replaced only after
// the question.
TEST_F(Unattended, PlanFilesBeyondTheBoundsAreNotLoadedAndNotSavedOverUnasked) {
  dir.write("zuroro_a.ini", script_file(1, {"j-65,0:10;"}));
  // At 100,000 bytes the file is far below the size limit, so the refusal can come only from the
  // number of plans.
  dir.write("rirazo.ini", std::string(100'000, '['));
  const long long launched = qpc_us();
  app.emplace(App::start(dir));
  std::printf("[ main window %lld ms after the start ]\n", (qpc_us() - launched) / 1000);
  const std::string too_many = "rirazo.ini：计划超过10000个，未载入计划！保存计划会覆盖这个文件。";
  MsgBox box = app->wait_message_box("霜岭软件提醒");
  EXPECT_EQ(box.text, too_many);
  box.press();
  const Control plans = app->control("超级列表框3");
  EXPECT_EQ(plans.list_count(), 0);

  app->control("按钮22_编程计划").click();
  // A million bytes still counts as within 1 MB, so the message must again be the one about too
  // many plans.
  dir.write("rirazo.ini", std::string(1'000'000, '['));
  app->control("按钮21").post_click();
  box = app->wait_message_box("霜岭软件提醒");
  EXPECT_EQ(box.text, too_many);
  box.press();

  // A valid plan stands in front of 1.1 million filler bytes. The list must still stay empty,
  // which shows that an oversized file is refused whole and not read up to the limit.
  const std::string over = plan_file({{"06:00:00", "zuroro_a.ini"}}) + std::string(1'100'000, ';') + "\r\n";
  dir.write("rirazo.ini", over);
  app->control("按钮21").post_click();
  box = app->wait_message_box("霜岭软件提醒");
  EXPECT_EQ(box.text, "rirazo.ini：文件超过1MB，未载入计划！保存计划会覆盖这个文件。");
  box.press();
  EXPECT_EQ(plans.list_count(), 0);

  // Saving an empty list is refused, so one row is added first to get as far as the question about
  // replacing the file.
  app->control("按钮19").post_click();
  HWND dialog = app->wait_window("编辑 脚本定时回放计划");
  app->control_in(dialog, "计划/组合框_脚本计划列表").select_combo(0);
  app->control_in(dialog, "计划/按钮1").post_click();
  app->wait_message_box("霜岭软件提示").press();
  Control(dialog).post(WM_CLOSE);
  ASSERT_TRUE(wait_until([&] { return !app->has_window("编辑 脚本定时回放计划"); }, 3000ms));
  // No comes first because it must leave the file byte for byte as it was and the question must
  // come again on the next save. Yes then replaces it.
  for (int answer : {IDNO, IDYES}) {
    app->control("按钮17").post_click();
    const MsgBox question = app->wait_message_box("霜岭软件提醒");
    EXPECT_EQ(question.text, "rirazo.ini没有载入，保存会用列表中的计划替换它原有的全部内容。是否保存？");
    question.press(answer);
    app->sync();
    if (answer == IDNO) {
      EXPECT_EQ(dir.read("rirazo.ini"), over) << "saved over without the question";
    }
  }
  EXPECT_EQ(app->wait_message_box("霜岭软件提醒").text, "rirazo.ini：保存完毕！");
  app->wait_message_box("霜岭软件提醒").press();
  EXPECT_NE(dir.read("rirazo.ini").find("plan_ini=zuroro_a.ini"), std::string::npos);
  // The old content was over a million bytes, so a size under 1,000 shows it was replaced and not
  // added to.
  EXPECT_LT(dir.read("rirazo.ini").size(), 1000u);
}

// The most plans a file may hold load as rows, each time checked against the clock's texts.
TEST_F(Unattended, TenThousandPlansLoadAndMarkTimesTheClockNeverShows) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < 10'000; ++i) {
    char time[16];
    // One plan for each second from midnight on: row 9,998 is 2 hours (7,200 s), 46 minutes (2,760
    // s) and 38 seconds, so 02:46:38.
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", i / 3600 % 24, i / 60 % 60, i % 60);
    // The last row gets the first hour past the valid range. It tests the check at the far end of
    // the list, next to a valid row that must stay unmarked.
    rows.emplace_back(i == 9'999 ? "24:00:00" : time, "zuroro_a.ini");
  }
  dir.write("rirazo.ini", plan_file(rows));
  const long long launched = qpc_us();
  app.emplace(App::start(dir));
  std::printf("[ main window %lld ms after the start ]\n", (qpc_us() - launched) / 1000);
  // Exactly 10,000 plans are still allowed; the notice is for more than that.
  EXPECT_FALSE(app->message_box("霜岭软件提醒"));
  const Control plans = app->control("超级列表框3");
  ASSERT_EQ(plans.list_count(), 10'000);
  EXPECT_EQ(plans.list_cell(9'998, 0), "02:46:38");
  EXPECT_EQ(plans.list_cell(9'998, 2), "");
  EXPECT_EQ(plans.list_cell(9'999, 2), "时间无效，不会触发");
  EXPECT_GT(plans.send(LVM_GETCOLUMNWIDTH, 2), 0) << "the mark is shown";
}

// ---- Guards ---------------------------------------------------------------------------------------------

// The guard name is typed in other letters than the running target's file name.
TEST_F(Unattended, ProcessGuardStopsPlaybackWhenTheWatchedProgramEnds) {
  dir.write("zuroro_a.ini", script_file(0, {"j-65,0:100;"}));
  start("guard_process=SK_Target.EXE\r\nguard_status=1\r\n");
  EXPECT_EQ(app->control("编辑框_守护进程名称").text(), "SK_Target.EXE");
  EXPECT_TRUE(app->control("选择框_守护进程").checked());
  xdo::key("Home");
  target->wait_events([](const auto& ev) { return key_downs(ev).size() >= 3; }, 5000ms);
  Sleep(5500);  // a check passes while the target runs
  EXPECT_TRUE(app->control("选择框_online").checked()) << "stopped while the watched program still ran";
  target->process().kill();
  const long long killed = qpc_us();
  // The wait is longer than the 5.5 seconds above in which a check was expected, so the next check
  // after the kill falls within it.
  ASSERT_TRUE(wait_until([&] { return !app->control("选择框_online").checked(); }, 7000ms));
  std::printf("[ stopped %lld ms after the kill ]\n", (qpc_us() - killed) / 1000);
  // The mark is cleared before the run's threads are stopped; the log line is the stop's last step.
  EXPECT_TRUE(wait_until([&] { return app->control("debug").text() == kStopLine; }, 3000ms))
      << app->control("debug").text();
  // The balloon names the program as it was typed in the settings, not as the running file is
  // spelled.
  EXPECT_TRUE(wait_balloon("霜岭挂机监控模块发现SK_Target.EXE已关闭，即将自动停止挂机！"));
}

TEST_F(Unattended, SaveGuardSettingsAndItsMessages) {
  start("");
  Control name = app->control("编辑框_守护进程名称");
  EXPECT_EQ(name.text(), "") << "no stored name";
  app->control("button_do_skp").click();
  app->control("save_game").post_click();
  MsgBox refused = app->wait_message_box("霜岭软件提示");
  EXPECT_EQ(refused.text, "被守护的进程不能为空，您的设定将不会保存！");
  refused.press();
  // The refused save puts a default name into the box, but that name must not reach sl.ini, as the
  // next check shows.
  EXPECT_TRUE(wait_until([&] { return name.text() == "test.exe"; }, 2000ms)) << name.text();
  EXPECT_EQ(dir.read("sl.ini").find("guard_process"), std::string::npos);

  name.set_text("game.exe");
  app->control("选择框_守护进程").click();
  app->control("save_game").post_click();
  MsgBox saved = app->wait_message_box("霜岭软件提示");
  EXPECT_EQ(saved.text.rfind("保存成功！", 0), 0u) << saved.text;
  saved.press();
  // Searched as one text, so the name and the switch must be stored on neighbouring lines, in this
  // order.
  EXPECT_NE(dir.read("sl.ini").find("guard_process=game.exe\r\nguard_status=1"), std::string::npos) << dir.read("sl.ini");
}

// The shutdown fires at second 0 of the coming minute; its commands go to a file instead of running.
TEST_F(Unattended, TimedShutdownRecordsItsCommandsAndExitsThroughTheOneExit) {
  const std::wstring log = dir.path().wstring() + L"\\commands.txt";
  // A new process receives a copy of its parent's environment, so the variable has to be set
  // before start() launches the program. It is removed right after, so that programs started by
  // later tests do not inherit it.
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", log.c_str());
  dir.write("zuroro_a.ini", script_file(0, {"j-65,0:100;"}));
  start("guard_process=sk_target.exe\r\n");
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", nullptr);
  xdo::key("Home");
  target->wait_events([](const auto& ev) { return key_downs(ev).size() >= 2; }, 5000ms);
  // One minute ahead, of which only the hour and minute are used: at 14:23:40 this sets 14:24,
  // which comes 20 seconds later. At 23:59 the hour becomes 0 as well.
  const SYSTEMTIME next = local_time_in(60);
  app->control("编辑框_关机小时").set_text(std::to_string(next.wHour));
  app->control("编辑框_关机分钟").set_text(std::to_string(next.wMinute));
  app->control("选择框_定时关机").click();
  EXPECT_TRUE(app->control("load2").shown());
  EXPECT_FALSE(app->control("load1").shown());
  // The set minute begins at most 60 seconds after the time was taken; the rest is a margin for
  // the shutdown's own steps.
  const auto code = app->wait_exit(75000ms);
  ASSERT_TRUE(code.has_value()) << "no shutdown at the set minute";
  EXPECT_EQ(*code, 0u);
  // The whole file is compared, so the order counts too: first the shutdown with its 60-second
  // delay, then the forced end of the guarded program, whose name comes from the guard setting.
  EXPECT_EQ(dir.read("commands.txt"), "shutdown -s -t 60\r\ntaskkill /F /IM sk_target.exe\r\n");
  // The script was still playing when the minute came, so input arriving after this count would
  // mean that playback outlived the exit.
  const size_t at_exit = target->settled_count();
  Sleep(300);
  EXPECT_EQ(target->events().size(), at_exit) << "input after the exit";
}

}  // namespace
