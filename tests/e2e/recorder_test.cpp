// The recorder on the real exe: its window as it opens and closes, and what the user's own pointer and
// keys (xdotool, over the target program) become in the action list.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <regex>
#include <string>
#include <vector>

#include "driver.h"
#include "tools/window_ops_win.h"
#include "support/wide_win.h"
#include "tools/placement.h"
#include "input/keys.h"
#include "record/texts.h"
#include "record/window.h"
#include "script/window_row.h"

using namespace e2e;
namespace rec = sk::record;

namespace {

const std::string kCaption(rec::texts::kCaption);



struct Row {
  std::string line;
  std::string description;
};

struct Recorder : ::testing::Test {
  void SetUp() override {
    target.emplace(Target::start(dir, {kBesideApp}));
    app.emplace(App::start(dir));
    app->control("button_do_code").click();
    app->control("按钮5").click();
    window = app->wait_window(kCaption);
  }
  Control control(std::string_view name) const { return app->control_in(window, "录制/" + std::string(name)); }
  std::string status() const { return control("标签1").text(); }

  // 按钮1 clicked (not through the hooks) and the status line once the start is done.
  void start_recording() const {
    control("按钮1").click();
    ASSERT_TRUE(wait_until([&] { return status() != rec::texts::kStatusStarting; }, 5000ms)) << status();
  }
  void stop_by_button() const { control("按钮1").click(); }

  std::vector<Row> rows() const {
    const Control list = app->control("超级列表框1");
    std::vector<Row> out;
    for (int i = 0; i < list.list_count(); ++i) out.push_back({list.list_cell(i, 0), list.list_cell(i, 1)});
    return out;
  }
  std::vector<Row> wait_rows(size_t n) const {
    std::vector<Row> r;
    wait_until([&] { return (r = rows()).size() >= n; }, 5000ms);
    return r;
  }

  ProgramDir dir;
  std::optional<Target> target;
  std::optional<App> app;
  HWND window = nullptr;
};

// Rows whose action line starts with one of the prefixes, in order.
std::vector<Row> with_prefix(const std::vector<Row>& rows, std::initializer_list<std::string_view> prefixes) {
  std::vector<Row> out;
  for (const Row& r : rows)
    for (std::string_view p : prefixes)
      if (r.line.starts_with(p)) out.push_back(r);
  return out;
}

// "s-1,3:<d>;" with "<d>毫秒后: <summary>".
void expect_row(const Row& row, std::string_view head, std::string_view summary) {
  const std::smatch m = [&] {
    std::smatch match;
    std::regex_match(row.line, match, std::regex(std::string(head) + ":(\\d+);"));
    return match;
  }();
  ASSERT_FALSE(m.empty()) << row.line;
  EXPECT_EQ(row.description, m[1].str() + "毫秒后: " + std::string(summary)) << row.line;
}

TEST_F(Recorder, OpensBottomRightWithItsComponentsAndHidesTheMainWindowUntilClosed) {
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.right - r.left, rec::kWindowWidth);
  EXPECT_EQ(r.bottom - r.top, rec::kWindowHeight);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN) - sk::tools::taskbar_thickness()) << "the bottom edge on the taskbar";
  EXPECT_FALSE(IsWindowVisible(app->main_window()));
  EXPECT_FALSE(app->message_box(rec::texts::kHotkeyConflictTitle).has_value()) << "Alt+Home is free";

  for (const rec::Component& c : rec::kComponents) {
    SCOPED_TRACE(std::string(c.name));
    const Control ctl = control(c.name);
    if (c.kind != rec::ComponentKind::PictureBox) {
      EXPECT_EQ(ctl.text(), c.caption);
    }
    if (c.kind == rec::ComponentKind::CheckBox || c.kind == rec::ComponentKind::RadioButton) {
      EXPECT_EQ(ctl.checked(), c.checked);
    }
    EXPECT_EQ(ctl.shown(), c.visible);
  }
  RECT flag = control("选择框3").screen_rect();
  EXPECT_GE(flag.left, r.right) << "the flag box lies outside the window";

  // The options come and go with their boxes.
  control("选择框1").click();
  for (auto name : rec::kModeControls) EXPECT_FALSE(control(name).shown()) << name;
  control("选择框1").click();
  for (auto name : rec::kModeControls) EXPECT_TRUE(control(name).shown()) << name;

  Control(window).post(WM_CLOSE);
  ASSERT_TRUE(wait_until([&] { return !app->has_window(kCaption); }, 5000ms));
  EXPECT_TRUE(wait_until([&] { return IsWindowVisible(app->main_window()) != FALSE; }, 3000ms));
}

TEST_F(Recorder, ClickAndKeyBecomeRowsAndAltHomeStopsWithoutBeingRecorded) {
  const POINT spot = kBesideAppCentre;
  xdo::move({spot.x - 60, spot.y});  // the click's own move then gives a row
  start_recording();
  ASSERT_EQ(status(), rec::texts::kStatusRecording);
  EXPECT_TRUE(control("选择框3").checked());
  xdo::click(spot);
  target->wait_events([](const auto& ev) { return !only(ev, {"lup"}).empty(); });
  xdo::key("a");
  target->wait_events([](const auto& ev) { return !only(ev, {"keyup"}).empty(); });
  std::vector<Row> got = wait_rows(4);

  // Alt held, Home pressed: the stop comes from the hotkey; neither key is a row.
  xdo::key("alt+Home");
  ASSERT_TRUE(wait_until([&] { return !control("选择框3").checked(); }, 5000ms)) << status();
  EXPECT_EQ(status(), std::string(rec::texts::kStatusStoppedPrefix) + sk::keys::name_of(VK_HOME));
  Sleep(200);
  got = rows();

  ASSERT_FALSE(got.empty());
  EXPECT_TRUE(got.front().line.ends_with(":10;")) << got.front().line;
  EXPECT_TRUE(got.front().description.starts_with("10毫秒后: ")) << got.front().description;

  const std::vector<Row> clicks = with_prefix(got, {"s-"});
  ASSERT_EQ(clicks.size(), 2u);
  expect_row(clicks[0], "s-1,3", "鼠标左键 > 按下");
  expect_row(clicks[1], "s-1,4", "鼠标左键 > 放开");
  const std::vector<Row> keys = with_prefix(got, {"j-"});
  ASSERT_EQ(keys.size(), 2u) << "no Alt, no Home";
  expect_row(keys[0], "j-65,1", "按键" + sk::keys::name_of(65) + " > 按下");
  expect_row(keys[1], "j-65,2", "按键" + sk::keys::name_of(65) + " > 放开");
  // The pointer moved onto the target before the click: the move's row comes first.
  const std::vector<Row> moves = with_prefix(got, {"y-"});
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().line.substr(0, moves.back().line.find(':')),
            "y-" + std::to_string(spot.x) + "," + std::to_string(spot.y));
}

// Alt+End and the pause button hold a recording without ending it: what is typed meanwhile is left
// out and so is the paused time; presses on the recorder's own window are never rows.
TEST_F(Recorder, APauseLeavesOutWhatHappensMeanwhileAndClicksOnTheRecorderAreNoRows) {
  start_recording();
  ASSERT_EQ(status(), rec::texts::kStatusRecording);
  target->activate();
  xdo::key("a");
  target->wait_events([](const auto& ev) { return !only(ev, {"keyup"}).empty(); });
  xdo::key("alt+End");
  ASSERT_TRUE(wait_until([&] { return status() == rec::texts::kStatusPaused; }, 3000ms)) << status();
  EXPECT_EQ(control("按钮_暂停").text(), rec::texts::kResumeButton);
  xdo::key("b");
  target->wait_events([](const auto& ev) { return only(ev, {"keyup"}).size() >= 2; });
  Sleep(1500);
  xdo::click(control("按钮_暂停").screen_center());  // resumes, through the hooks
  ASSERT_TRUE(wait_until([&] { return status() == rec::texts::kStatusRecording; }, 3000ms)) << status();
  EXPECT_EQ(control("按钮_暂停").text(), rec::texts::kPauseButton);
  target->activate();
  xdo::key("c");
  target->wait_events([](const auto& ev) { return only(ev, {"keyup"}).size() >= 3; });
  xdo::key("alt+Home");
  ASSERT_TRUE(wait_until([&] { return !control("选择框3").checked(); }, 5000ms)) << status();
  Sleep(200);

  const std::vector<Row> got = rows();
  EXPECT_TRUE(with_prefix(got, {"s-"}).empty()) << "the click on the pause button is no row";
  const std::vector<Row> keys = with_prefix(got, {"j-"});
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_TRUE(keys[0].line.starts_with("j-65,1:"));
  EXPECT_TRUE(keys[1].line.starts_with("j-65,2:"));
  EXPECT_TRUE(keys[2].line.starts_with("j-67,1:"));
  EXPECT_TRUE(keys[3].line.starts_with("j-67,2:"));
  // The first row after the pause waited for the hand, not for the 1.5 s of the pause.
  size_t c_at = 0;
  while (c_at < got.size() && got[c_at].line != keys[2].line) ++c_at;
  ASSERT_GT(c_at, 0u);
  long long since_a = 0;
  for (size_t i = 0; i < got.size() && i <= c_at; ++i) {
    if (got[i].line == keys[1].line) since_a = 0;
    else since_a += std::stoll(got[i].line.substr(got[i].line.rfind(':') + 1));
  }
  EXPECT_LT(since_a, 1500) << "the paused time counted";
}

// "按窗口坐标录制": a click becomes window rows naming the target's class and title and the client
// point it was made at, and no move rows.
TEST_F(Recorder, WindowRowsNameTheClickedWindowAndItsClientPoint) {
  control("选择框_按窗口坐标录制").click();
  start_recording();
  const POINT spot = kBesideAppCentre;
  xdo::click(spot);
  target->wait_events([](const auto& ev) { return !only(ev, {"lup"}).empty(); });
  xdo::key("alt+Home");
  ASSERT_TRUE(wait_until([&] { return !control("选择框3").checked(); }, 5000ms)) << status();
  Sleep(200);
  const std::vector<Row> got = rows();
  EXPECT_TRUE(with_prefix(got, {"y-", "@y-", "s-"}).empty());
  const std::vector<Row> clicks = with_prefix(got, {"wc-"});
  ASSERT_EQ(clicks.size(), 2u);
  wchar_t cls[256] = {}, title[256] = {};
  GetClassNameW(target->hwnd(), cls, 256);
  GetWindowTextW(target->hwnd(), title, 256);
  POINT client = spot;
  ScreenToClient(target->hwnd(), &client);
  const auto row = sk::script::parse_window_row(clicks[0].line);
  ASSERT_TRUE(row) << clicks[0].line;
  EXPECT_EQ(row->window_class, sk::narrow(cls));
  EXPECT_EQ(row->title, sk::narrow(title));
  EXPECT_EQ(row->x, client.x);
  EXPECT_EQ(row->y, client.y);
  EXPECT_EQ(row->button, 1);
  EXPECT_EQ(row->action, 3);
  EXPECT_TRUE(clicks[1].line.find("|1|4:") != std::string::npos) << clicks[1].line;
  EXPECT_TRUE(clicks[0].description.find(" (" + std::to_string(client.x) + "," + std::to_string(client.y) + ") 左键按下") !=
              std::string::npos)
      << clicks[0].description;
}

// Keys typed over the target are recorded, saved through the save dialog and played back with Home:
// the target receives the same keys in the same order, spaced as they were recorded.
TEST_F(Recorder, RecordedKeysSavedAndPlayedBackArriveInOrderWithTheirGaps) {
  control("选择框1").click();  // keys only: no pointer rows
  ASSERT_FALSE(control("选择框1").checked());
  xdo::key("alt Escape");  // an Alt left pending by an earlier Alt+Home hotkey would turn "a" into Alt+A
  start_recording();
  // The keys go to the target; the clicks themselves are not recorded. On a busy machine the window
  // manager may miss the first click's activation, so click again rather than fail on focus.
  bool focused = false;
  for (int i = 0; i < 3 && !focused; ++i) {
    xdo::click(kBesideAppCentre);
    focused = wait_until([&] { return foreground_window() == target->hwnd(); }, 1500ms);
  }
  ASSERT_TRUE(focused);
  const size_t before = target->events().size();
  for (const char* k : {"a", "b", "c", "d"}) {
    xdo::key(k);
    Sleep(k[0] == 'b' ? 200 : 80);
  }
  target->wait_events([&](const auto& ev) { return only(ev, {"keyup"}).size() >= 4; });
  stop_by_button();
  ASSERT_TRUE(wait_until([&] { return !control("选择框3").checked(); }, 5000ms)) << status();
  const std::vector<Row> recorded = wait_rows(8);
  ASSERT_EQ(with_prefix(recorded, {"j-"}).size(), 8u);
  auto keydowns = [](const std::vector<Event>& events, size_t from) {
    std::vector<Event> out;
    for (size_t i = from; i < events.size(); ++i)
      if (events[i].kind == "keydown" && events[i].at("vk") >= 'A' && events[i].at("vk") <= 'D') out.push_back(events[i]);
    return out;
  };
  const std::vector<Event> typed = keydowns(target->events(), before);
  ASSERT_EQ(typed.size(), 4u);

  Control(window).post(WM_CLOSE);  // the main window comes back
  ASSERT_TRUE(wait_until([&] { return !app->has_window(kCaption); }, 5000ms));
  app->control("循环次数_编辑框").set_text("1");
  app->control("按钮6").post_click();
  HWND save = app->wait_window("生成脚本 - 霜岭编程");
  app->control_in(save, "生成脚本/编辑框1").set_text("zuroro_recorded.ini");
  app->control_in(save, "生成脚本/按钮1").post_click();
  app->wait_message_box("霜岭软件提醒").press();
  ASSERT_TRUE(dir.exists("zuroro_recorded.ini"));

  app->control("模式_挂机自定义").click();
  xdo::click(kBesideAppCentre);
  const size_t played_from = target->events().size();
  xdo::key("Home");
  ASSERT_TRUE(wait_until([&] { return app->control("debug").text() == "[任务]停止_挂机：全部停止\r\n"; }, 10000ms));
  const std::vector<Event> played = keydowns(target->wait_events([&](const auto& ev) {
    return keydowns(ev, played_from).size() >= 4;
  }), played_from);
  ASSERT_EQ(played.size(), 4u);
  // The recorded gap between two presses: the delays of the rows after the first press up to and
  // including the second, as the script says them.
  std::vector<double> recorded_gaps;
  double since_press = -1;
  for (const Row& r : with_prefix(recorded, {"j-"})) {
    const double delay = std::stod(r.line.substr(r.line.find(':') + 1));
    const bool press = r.line.find(",1:") != std::string::npos;
    if (since_press >= 0) since_press += delay;
    if (press) {
      if (since_press >= 0) recorded_gaps.push_back(since_press);
      since_press = 0;
    }
  }
  ASSERT_EQ(recorded_gaps.size(), 3u);
  // Playback keeps a schedule: a key played late is followed by a shorter gap that brings the next
  // one back on time. So each key is held against the schedule the recorded gaps make, from the key
  // that was least late: a delay lost or played twice moves every key after it by its whole length,
  // while lateness under a loaded machine (the benchmark's business) stays within the bound.
  std::vector<double> behind;
  double due = 0;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(played[i].at("vk"), typed[i].at("vk")) << i;
    if (i > 0) due += recorded_gaps[i - 1];
    behind.push_back(static_cast<double>(played[i].t_us - played[0].t_us) / 1000.0 - due);
  }
  const auto [least, most] = std::minmax_element(behind.begin(), behind.end());
  EXPECT_LT(*most - *least, 50.0) << "keys behind the schedule (ms): " << behind[0] << " " << behind[1] << " "
                                  << behind[2] << " " << behind[3];
}

TEST_F(Recorder, BothKindsOffRecordNothingAndTheStopReportsAFailure) {
  control("选择框1").click();
  control("选择框2").click();
  start_recording();
  xdo::click(kBesideAppCentre);
  target->wait_events([](const auto& ev) { return !only(ev, {"lup"}).empty(); });
  target->activate();
  xdo::key("b");
  target->wait_events([](const auto& ev) { return !only(ev, {"keyup"}).empty(); });
  Sleep(100);
  stop_by_button();
  EXPECT_EQ(status(), rec::texts::kStatusStopFailed);
  EXPECT_TRUE(rows().empty());
}

TEST_F(Recorder, OffsetModeStartsAtTheOriginAndScalesTheFirstOffset) {
  control("单选框2_sb").post_click();  // asks for the origin in a modal box
  const HWND ask = app->wait_window(rec::texts::kOriginTitle);
  EXPECT_EQ(app->control_in(ask, "录制原点/编辑框").text(), "0,0");
  app->control_in(ask, "录制原点/编辑框").set_text("100,100");
  app->control_in(ask, "录制原点/确定").post_click();
  ASSERT_TRUE(wait_until([&] { return !IsWindow(ask); }));
  MsgBox set = app->wait_message_box(rec::texts::kOriginTitle);
  EXPECT_EQ(set.text, "您的原点坐标已经设定完成！\r\nX坐标：100，Y坐标：100");
  set.press();
  ASSERT_TRUE(wait_until([&] { return !IsWindow(set.hwnd); }));
  for (auto name : rec::kOffsetControls) EXPECT_TRUE(control(name).shown()) << name;
  control("编辑框_偏移_比例值").set_text("0.5");

  xdo::move({140, 120});
  start_recording();
  std::vector<Row> got = wait_rows(2);
  Sleep(300);  // a resting pointer adds nothing
  stop_by_button();
  got = rows();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].line, "y-100,100:10;");
  EXPECT_EQ(got[0].description, "10毫秒后: 鼠标移动 > 100,100");
  expect_row(got[1], "@y-20,10", "鼠标偏移 > 20,10");
}

TEST_F(Recorder, CancelledOriginFallsBackToAbsoluteMode) {
  control("单选框2_sb").post_click();
  const HWND ask = app->wait_window(rec::texts::kOriginTitle);
  app->control_in(ask, "录制原点/取消").post_click();
  ASSERT_TRUE(wait_until([&] { return !IsWindow(ask); }));
  MsgBox refused = app->wait_message_box(rec::texts::kOriginTitle);
  EXPECT_EQ(refused.text, rec::texts::kOriginRefused);
  refused.press();
  ASSERT_TRUE(wait_until([&] { return !IsWindow(refused.hwnd); }));
  EXPECT_TRUE(control("单选框1_sb").checked());
  EXPECT_FALSE(control("单选框2_sb").checked());
  for (auto name : rec::kOffsetControls) EXPECT_FALSE(control(name).shown()) << name;
}

}  // namespace
