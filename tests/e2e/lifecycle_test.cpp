// Start, stop and exit on the real exe while every runner is busy: the process ends at once with
// code 0 and sends nothing more, a stop is final, a quick burst of hotkeys leaves nothing held, keys
// typed or played into the program's own window never stall it, and settings that cannot be written
// are never reported as saved.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../common/files.h"
#include "../common/service.h"
#include "driver.h"

using namespace e2e;

namespace {

const std::string kStopLine = "[任务]停止_挂机：全部停止\r\n";

// Every key and button the target saw go down came up again after its last press (Home and
// PauseBreak are left out: the hotkey takes their press and the release goes on to the foreground
// window). A held key may repeat its press; what counts is the state it is left in.
void expect_nothing_held(const std::vector<Event>& events) {
  std::map<long long, bool> keys;
  bool button = false;
  for (const auto& e : events) {
    if (e.kind == "keydown" || e.kind == "keyup" || e.kind == "syskeydown" || e.kind == "syskeyup") {
      const long long vk = e.at("vk");
      if (vk != VK_HOME && vk != VK_PAUSE) keys[vk] = e.kind == "keydown" || e.kind == "syskeydown";
    } else if (e.kind == "ldown" || e.kind == "ldbl" || e.kind == "lup") {
      button = e.kind != "lup";
    }
  }
  for (const auto& [vk, down] : keys) EXPECT_FALSE(down) << "key " << vk << " left down";
  EXPECT_FALSE(button) << "left button left down";
}

// ---- Exit while each runner is busy ----------------------------------------------------------------

struct Busy {
  const char* name;
  const char* ini;
  std::vector<std::string> script;  // rows of zuroro_busy.ini, round 0 (endless)
  void (*start)(App& app, Target& target);
  void (*prepare)() = nullptr;  // before the start
};

bool target_got(const Target& target, std::initializer_list<std::string_view> kinds) {
  return !only(target.events(), kinds).empty();
}

void start_clicker_over_target(App& app, Target& target) {
  xdo::place(kBesideAppCentre);  // clicks land where the pointer is
  target.activate();
  xdo::key("Pause");
  ASSERT_TRUE(wait_until([&] { return app.control("选择框_进频").checked(); }, 3000ms));
  ASSERT_TRUE(wait_until([&] { return target_got(target, {"ldown", "ldbl", "keydown"}); }, 3000ms));
}

void start_playback(App& app, Target& target, bool into_own_window) {
  app.control("模式_挂机自定义").click();
  if (into_own_window) app.activate();
  else target.activate();
  xdo::key("Home");
  ASSERT_TRUE(wait_until([&] { return app.control("选择框_online").checked(); }, 3000ms));
  if (!into_own_window) ASSERT_TRUE(wait_until([&] { return target_got(target, {"keydown"}); }, 3000ms));
  else Sleep(300);  // let it type into its own window for a while
}

void start_presser(App& app, Target& target) {
  xdo::move(kBesideAppCentre);
  target.activate();
  xdo::key("alt+Pause");
  ASSERT_TRUE(wait_until([&] { return target_got(target, {"keydown"}); }, 3000ms));
  (void)app;
}

// Recording: hooks on their thread, the pointer poller, the main window hidden.
void start_recording(App& app, Target&) {
  app.control("button_do_code").click();
  app.control("按钮5").click();
  HWND recorder = app.wait_window("霜岭编程录制模块 Ru8");
  app.control_in(recorder, "录制/按钮1").click();
  ASSERT_TRUE(wait_until([&] { return app.control_in(recorder, "录制/选择框3").checked(); }, 3000ms));
  xdo::move(kBesideAppCentre);  // something for the poller to record
}

// The start's minute of delay: the toggle's handler is waiting, serving messages.
void start_delayed(App& app, Target&) {
  app.control("选择框_延迟1分钟").click();
  app.control("button_guaji").post_click();
  ASSERT_TRUE(wait_until([&] { return app.control("debug").text().find("[任务]启动_延迟") != std::string::npos; }, 3000ms));
}

// The add-plan dialog open (modal on the main window).
void open_plan_dialog(App& app, Target&) {
  app.control("按钮22_编程计划").click();
  app.control("按钮19").post_click();
  app.wait_window("编辑 脚本定时回放计划");
}

// An extension download the service never answers: the notice copy (the shared list's source)
// offers it, with no service base the start fetches nothing.
// The service's notice offers one run extension whose download never answers (profile stallext);
// the download comes before the question that names its address, so the exit finds it under way.
void start_extension_download(App& app, Target&) {
  app.control("button_do_store").click();
  const Control list = app.control("超级列表框_共享插件");
  ASSERT_TRUE(wait_until([&] { return list.list_count() == 1; }, 3000ms));
  list.select_list_row(0);
  const RECT r = list.screen_rect();
  xdo::click({r.left + 60, r.top + 30}, 1, 2);
  ASSERT_TRUE(wait_until([&] { return !list.enabled(); }, 3000ms)) << "no download under way";
  EXPECT_FALSE(app.message_box().has_value()) << "a box before the download came in";
}

// The shared-script window open (modal) while its first store's list is never answered.
void start_stalled_cloud_list(App& app, Target&) {
  app.control("按钮14").post_click();
  const HWND cloud = app.wait_window("霜岭云脚本 v2.0 - 【霜岭挂机】");
  app.control_in(cloud, "云脚本/按钮_更新霜岭云").click();
  ASSERT_TRUE(wait_until([&] { return app.control_in(cloud, "云脚本/图片框_loading_霜岭云").shown(); }, 3000ms));
}

// The screen-condition dialog's frozen screen up (a message loop of its own, over a modal dialog).
void start_screen_cut(App& app, Target&) {
  app.control("button_do_code").click();
  app.control("动作按钮1").post_click();
  const HWND chooser = app.wait_window("添加动作 - 霜岭编程");
  app.control_in(chooser, "动作选择/按钮x5").post_click();
  const HWND dialog = app.wait_window("屏幕条件 - 霜岭编程");
  app.control_in(dialog, "屏幕条件/单选框图片").click();
  activate(dialog);
  app.control_in(dialog, "屏幕条件/按钮截取图片").post_click();
  ASSERT_TRUE(wait_until([&] { return !top_level_windows(app.pid(), L"SkScreenCut").empty(); }, 5000ms));
}

// "{service}" in a row's settings stands for the test service's address.
std::string with_service(std::string ini) {
  if (const size_t at = ini.find("{service}"); at != std::string::npos)
    ini.replace(at, 9, sk::test::service_base(""));
  return ini;
}

const Busy kBusy[] = {
    {"ClickerMouse1ms", "[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n[click]\r\ntype=1\r\ntimer=1\r\n", {},
     start_clicker_over_target},
    {"ClickerKeyboard1ms", "[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n[click]\r\ntype=2\r\nkeyboard=A\xBC\xFC\r\ntimer=1\r\n",
     {}, start_clicker_over_target},
    {"PlaybackIntoItsOwnWindow", "[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n", {"j-65,0:1;", "j-49,0:1;", "j-32,0:1;"},
     [](App& app, Target& target) { start_playback(app, target, true); }},
    {"PlaybackIntoAnotherWindow", "[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n", {"j-65,0:1;", "j-66,0:1;"},
     [](App& app, Target& target) { start_playback(app, target, false); }},
    {"PresserThreads", "[config]\r\nkeyboard_type=1\r\n[LianAn]\r\nk1_key=A\xBC\xFC\r\nk1_timer=0\r\nk1_box=1\r\n", {},
     start_presser},
    {"PresserTimers",
     "[config]\r\nliandian_mode=1\r\nkeyboard_type=1\r\n[LianAn]\r\nk1_key=A\xBC\xFC\r\nk1_timer=0.001\r\nk1_box=1\r\n", {},
     start_presser},
    {"Recording", "", {}, start_recording},
    {"DelayedStart", "[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n", {"j-65,0:1;"}, start_delayed},
    {"PlanDialog", "", {}, open_plan_dialog},
    {"ExtensionDownload", "[service]\r\nbase={service}stallext\r\nnotice_key=24680\r\n", {}, start_extension_download},
    {"CloudListStalled", "[service]\r\nbase={service}storestall\r\nnotice_key=24680\r\n", {}, start_stalled_cloud_list},
    // A colour row waiting without a limit for a point off every screen.
    {"ScreenRowWaiting", "[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n", {"px--5000|-5000,123456|0|0:1;", "j-65,0:1;"},
     [](App& app, Target& target) { start_playback(app, target, true); }},
    {"ScreenCut", "", {}, start_screen_cut},
};

struct ExitWay {
  const char* name;
  void (*leave)(const App&);
};
const ExitWay kExitWays[] = {{"Close", [](const App& app) { app.close(); }},
                             {"ExitButton", [](const App& app) {
                                app.control("图形按钮4").post_click();
                                app.decline_unsaved_question();  // a recording's rows are asked about
                              }}};

void PrintTo(const Busy& b, std::ostream* out) { *out << b.name; }
void PrintTo(const ExitWay& w, std::ostream* out) { *out << w.name; }

class ExitWhileBusy : public ::testing::TestWithParam<std::tuple<Busy, ExitWay>> {};

TEST_P(ExitWhileBusy, EndsWithinTwoSecondsSendsNothingMoreAndTheNextStartIsNotRefused) {
  const auto& [busy, way] = GetParam();
  ProgramDir dir;
  Target target = Target::start(dir, {kBesideApp});
  dir.write("sl.ini", with_service(busy.ini));
  if (!busy.script.empty()) dir.write("zuroro_busy.ini", script_file(0, busy.script));
  if (busy.prepare) busy.prepare();
  {
    App app = App::start(dir);
    busy.start(app, target);
    const long long asked = qpc_us();
    way.leave(app);
    const auto code = app.wait_exit(2000ms);
    const long long ended = qpc_us();
    ASSERT_TRUE(code.has_value()) << "still running 2 s after the exit was asked for";
    EXPECT_EQ(*code, 0u);
    std::printf("[ exit took %lld ms ]\n", (ended - asked) / 1000);
    const size_t at_exit = target.settled_count();
    Sleep(300);
    const auto events = target.events();
    EXPECT_EQ(events.size(), at_exit) << "input arrived after the process had ended";
    expect_nothing_held(events);
  }
  App again = App::start(dir);
  EXPECT_FALSE(again.message_box().has_value()) << "the next start was refused";
  again.close();
  EXPECT_EQ(again.wait_exit(), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, ExitWhileBusy, ::testing::Combine(::testing::ValuesIn(kBusy), ::testing::ValuesIn(kExitWays)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// ---- Start and stop ----------------------------------------------------------------------------------

TEST(Lifecycle, TwoCopiesStartedTogetherGiveExactlyOneMainWindow) {
  ProgramDir dir;
  dir.install_exe();
  App a = App::launch(dir);
  App b = App::launch(dir);
  auto main_windows = [&] {
    return top_level_windows(a.pid(), kMainWindowClass).size() + top_level_windows(b.pid(), kMainWindowClass).size();
  };
  ASSERT_TRUE(wait_until([&] { return main_windows() >= 1; }, 15000ms));
  App& refused = top_level_windows(a.pid(), kMainWindowClass).empty() ? a : b;
  App& running = &refused == &a ? b : a;
  const MsgBox box = refused.wait_message_box("友情提醒:", 10000ms);
  EXPECT_EQ(main_windows(), 1u);
  box.press(IDOK);
  EXPECT_EQ(refused.wait_exit(), std::optional<DWORD>(0));
  EXPECT_EQ(main_windows(), 1u);
  ASSERT_TRUE(running.wait_main_window(5000ms));
  running.close();
  EXPECT_EQ(running.wait_exit(), std::optional<DWORD>(0));
}

struct Hotkeys : ::testing::Test {
  void start(const std::string& ini, const std::vector<std::string>& rows) {
    target.emplace(Target::start(dir, {kBesideApp}));
    dir.write("sl.ini", ini);
    if (!rows.empty()) dir.write("zuroro_e2e.ini", script_file(0, rows));
    app.emplace(App::start(dir));
    app->control("模式_挂机自定义").click();
    xdo::move(kBesideAppCentre);
    target->activate();
  }
  // The state a burst of hotkeys leaves once the program has worked through it.
  bool settled_checked(const char* box) {
    return settled([&] { return app->control(box).checked(); }, 1000ms, 15000ms, 50ms);
  }
  // The window still answers and reads its controls.
  void expect_responsive() {
    app->sync();
    EXPECT_EQ(app->control("print_ver").text(), "霜岭挂机订阅版8.97");
  }
  ProgramDir dir;
  std::optional<Target> target;
  std::optional<App> app;
};

// A run that holds Shift and a button down, started and stopped 25 times each as fast as keys come.
TEST_F(Hotkeys, FiftyQuickHomesLeaveNothingHeld) {
  start("[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n",
        {"j-16,1:2;", "j-65,0:2;", "s-1,3:2;", "j-66,1:2;", "s-1,4:2;", "j-66,2:2;", "j-16,2:2;"});
  std::string keys;
  for (int i = 0; i < 50; ++i) keys += i ? " Home" : "Home";
  xdo::key(keys);
  if (settled_checked("选择框_online")) {  // a press lost on the way: end it the same way
    xdo::key("Home");
    ASSERT_TRUE(wait_until([&] { return !app->control("选择框_online").checked(); }, 3000ms));
  }
  Sleep(300);
  expect_nothing_held(target->events());
  EXPECT_GT(only(target->events(), {"keydown"}).size(), 0u) << "no run ever played";
  expect_responsive();
}

TEST_F(Hotkeys, FiftyQuickPauseBreaksLeaveNothingHeld) {
  start("[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n[click]\r\ntype=1\r\ntimer=1\r\n", {});
  std::string keys;
  for (int i = 0; i < 50; ++i) keys += i ? " Pause" : "Pause";
  xdo::key(keys);
  // Whatever state the burst left (a loaded machine may drop or merge presses), the next start
  // clicks and the next stop ends it.
  if (!settled_checked("选择框_进频")) xdo::key("Pause");
  ASSERT_TRUE(wait_until([&] { return app->control("选择框_进频").checked(); }, 3000ms));
  target->wait_events([](const auto& ev) { return !only(ev, {"ldown", "ldbl"}).empty(); }, 3000ms);
  xdo::key("Pause");
  ASSERT_TRUE(wait_until([&] { return !app->control("选择框_进频").checked(); }, 3000ms));
  Sleep(300);
  expect_nothing_held(target->events());
  EXPECT_GT(only(target->events(), {"ldown", "ldbl"}).size(), 0u) << "no click ever arrived";
  expect_responsive();
}

// Clicking "编程模式" hides the page it sits on; keys typed next, or tapped by a script into the
// program's own window, must not stall it, and Home must still start and stop a run.
TEST_F(Hotkeys, KeysAfterTheModeClickAndFromAScriptIntoItsOwnWindowNeverStallIt) {
  start("[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n", {"j-65,0:20;", "j-49,0:20;", "j-32,0:20;"});
  app->control("button_do_guaji").click();
  app->activate();
  xdo::click(app->control("模式_挂机自定义").screen_center());
  ASSERT_TRUE(wait_until([&] { return app->control("选择夹1").tab_selection() == 6; }, 3000ms));
  xdo::key("a 1 space");
  expect_responsive();
  xdo::key("Home");  // plays into its own window: the focus is there
  ASSERT_TRUE(wait_until([&] { return app->control("选择框_online").checked(); }, 3000ms));
  Sleep(500);
  expect_responsive();
  xdo::key("Home");
  EXPECT_TRUE(wait_until([&] { return app->control("debug").text() == kStopLine; }, 3000ms))
      << app->control("debug").text();
  expect_responsive();
}

TEST_F(Hotkeys, ARunHoldingShiftIsStoppedByHome) {
  start("[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n", {"j-16,1:10;", "j-66,0:50;"});
  xdo::key("Home");
  ASSERT_TRUE(wait_until([&] { return !only(target->events(), {"keydown"}).empty(); }, 3000ms));
  Sleep(200);
  xdo::key("Home");  // Shift is down now
  ASSERT_TRUE(wait_until([&] { return app->control("debug").text() == kStopLine; }, 3000ms))
      << app->control("debug").text();
  Sleep(300);
  expect_nothing_held(target->events());
}

// ---- Settings that cannot be written, and settings files as users leave them ----------------------

TEST(Lifecycle, ReadOnlySettingsFileIsNeverReportedAsSaved) {
  ProgramDir dir;
  const std::string original = "[config]\r\nGkey=36\r\n[click]\r\ntimer=500\r\n";
  dir.write("sl.ini", original);
  ASSERT_TRUE(SetFileAttributesW(dir.file("sl.ini").c_str(), FILE_ATTRIBUTE_READONLY));
  struct Writable {
    std::filesystem::path p;
    ~Writable() { SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL); }
  } restore{dir.file("sl.ini")};
  App app = App::start(dir);
  app.control("button_do_set").click();
  const Control list = app.control("组合框1");
  list.send(CB_SETCURSEL, 1);
  // Posted: the handler shows a box and returns only when it is closed.
  Control(GetParent(list.hwnd())).post(WM_COMMAND, MAKEWPARAM(control_id("组合框1"), CBN_SELCHANGE),
                                       reinterpret_cast<LPARAM>(list.hwnd()));
  MsgBox box = app.wait_message_box("无法保存");
  EXPECT_NE(box.text.find("sl.ini"), std::string::npos) << box.text;
  EXPECT_FALSE(find_message_box(app.pid(), "霜岭软件温馨提示").has_value());
  box.press();

  app.control("button_do_liandian").click();
  app.control("按钮12").post_click();
  box = app.wait_message_box("无法保存");
  EXPECT_NE(box.text.find("sl.ini"), std::string::npos) << box.text;
  box.press();
  Sleep(200);
  EXPECT_FALSE(app.message_box().has_value()) << "a success message followed the failure";
  EXPECT_EQ(dir.read("sl.ini"), original);
  EXPECT_TRUE(GetFileAttributesW(dir.file("sl.ini").c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST(Lifecycle, SettingsFileWithAByteOrderMarkKeepsOneConfigSection) {
  ProgramDir dir;
  dir.write("sl.ini", "\xEF\xBB\xBF[config]\r\nmouse_type=1\r\n");
  App app = App::start(dir);
  EXPECT_EQ(app.control("编辑框_鼠标类型").text(), "1");
  app.control("编辑框_键盘类型").set_text("1");
  EXPECT_EQ(dir.read("sl.ini"), "\xEF\xBB\xBF[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n");
}

class StoredHotkeyCode : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredHotkeyCode, ThatNamesNoKeyIsInvalid) {
  ProgramDir dir;
  dir.write("sl.ini", std::string("[config]\r\nGkey=") + GetParam() + "\r\n");
  App app = App::start(dir);
  EXPECT_EQ(app.control("h1").text(), "无效");
  EXPECT_EQ(app.control("button_guaji").text(), "开始挂机");
  const std::string log = app.control("debug").text();
  EXPECT_NE(log.find("[霜岭]热键_挂机：注册失败，请检查软件冲突\r\n"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, StoredHotkeyCode, ::testing::Values("abc", "99999999999", "-36"),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
