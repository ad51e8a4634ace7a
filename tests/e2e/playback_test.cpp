// Hang-up playback on the real exe: a script loaded at start, Home pressed anywhere, and the target
// program of ours receiving exactly the script's input, in each order, until the repeat count or Home
// ends the run.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "driver.h"

using namespace e2e;

namespace {

const std::string kStopLine = "[任务]停止_挂机：全部停止\r\n";

std::string types_ini(int type) {
  std::string s = "[config]\r\nmouse_type=";
  s += std::to_string(type);
  s += "\r\nkeyboard_type=";
  s += std::to_string(type);
  s += "\r\n";
  return s;
}

// Keys and buttons as the target saw them: "kd65", "ku65", "ld", "lu" (a press that the window
// reports as a double click counts as a press). Home is left out: the hotkey
// takes its press, and its release goes on to the foreground window, as on Windows.
std::vector<std::string> trace(const std::vector<Event>& events) {
  std::vector<std::string> out;
  for (const auto& e : only(events, {"keydown", "keyup", "ldown", "ldbl", "lup"})) {
    if (e.has("vk") && e.at("vk") == VK_HOME) continue;
    if (e.kind == "keydown") out.push_back("kd" + std::to_string(e.at("vk")));
    else if (e.kind == "keyup") out.push_back("ku" + std::to_string(e.at("vk")));
    else out.push_back(e.kind == "lup" ? "lu" : "ld");  // a second click soon after is a double click
  }
  return out;
}

std::vector<std::string> repeat(const std::vector<std::string>& v, int times) {
  std::vector<std::string> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), v.begin(), v.end());
  return out;
}

struct Playback : ::testing::Test {
  // Starts the target, then SlateKeeper with the script, in programming mode with the given order.
  void start(const std::string& script_bytes, int type, int order) {
    target.emplace(Target::start(dir, {kBesideApp}));
    dir.write("zuroro_e2e.ini", script_bytes);
    dir.write("sl.ini", types_ini(type));
    app.emplace(App::start(dir));
    app->control("模式_挂机自定义").click();
    app->control("组合框_循环类型").select_combo(order);
    target->activate();
  }
  void wait_stopped() {
    ASSERT_TRUE(wait_until([&] { return app->control("debug").text() == kStopLine; }, 10000ms))
        << app->control("debug").text();
  }
  ProgramDir dir;
  std::optional<Target> target;
  std::optional<App> app;
};

struct ByBackend : Playback, ::testing::WithParamInterface<int> {};

TEST_P(ByBackend, HomeStartsTheScriptWhichPlaysTwiceThenStopsEverything) {
  // The target's centre, where the script moves the pointer before clicking.
  dir.write("placeholder", "");
  target.emplace(Target::start(dir, {kBesideApp}));
  RECT r;
  GetWindowRect(target->hwnd(), &r);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  dir.write("zuroro_e2e.ini",
            script_file(2, {"y-" + std::to_string(cx) + "," + std::to_string(cy) + ":30;", "s-1,1:30;", "j-65,0:30;",
                       "j-66,0:30;"}));
  dir.write("sl.ini", types_ini(GetParam()));
  app.emplace(App::start(dir));
  app->control("模式_挂机自定义").click();
  target->activate();
  // Wine takes the X pointer's place back from a pointer event that comes after the program's own
  // move (a window shown under the X pointer): with the X pointer left on the mode button, the first
  // click could land there. On Windows there is one pointer. The X pointer waits on the script's
  // point, and Wine has seen it there before Home.
  xdo::move({cx, cy});
  ASSERT_TRUE(wait_until([&] {
    POINT p{};
    return GetCursorPos(&p) && p.x == cx && p.y == cy;
  }));

  xdo::key("Home");
  auto events = target->wait_events([](const auto& ev) { return only(ev, {"keyup"}).size() >= 4; }, 10000ms);
  wait_stopped();
  events = target->events();
  EXPECT_EQ(trace(events), repeat({"ld", "lu", "kd65", "ku65", "kd66", "ku66"}, 2));
  const auto down = only(events, {"ldown"});
  ASSERT_FALSE(down.empty());
  EXPECT_EQ(down.front().at("sx"), cx);
  EXPECT_EQ(down.front().at("sy"), cy);
  EXPECT_EQ(app->control("超级列表框1").list_column_title(1), "注释");
  EXPECT_FALSE(app->control("选择框_online").checked());
  EXPECT_EQ(app->control("button_guaji").text(), "开始（Home键）");
}

INSTANTIATE_TEST_SUITE_P(Backends, ByBackend, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Normal" : "Enhanced"; });

struct ByOrder : Playback, ::testing::WithParamInterface<std::pair<int, std::vector<std::string>>> {};

// R1 presses A, R2 releases it, R3 taps B; two passes. A key a finished run still holds is released
// by the stop.
TEST_P(ByOrder, OrdersPlayTheirSequences) {
  const auto& [order, expected] = GetParam();
  start(script_file(2, {"j-65,1:20;", "j-65,2:20;", "j-66,0:20;"}), 1, order);
  xdo::key("Home");
  wait_stopped();
  target->wait_events([&](const auto& ev) { return trace(ev).size() >= expected.size(); }, 5000ms);
  EXPECT_EQ(trace(target->events()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ByOrder,
    ::testing::Values(
        std::pair{1, std::vector<std::string>{"kd66", "ku66", "ku65", "kd65", "kd66", "ku66", "ku65", "kd65", "ku65"}},
        std::pair{2, std::vector<std::string>{"kd65", "ku65", "kd66", "ku66", "kd66", "ku66", "ku65", "kd65", "ku65"}},
        std::pair{3, std::vector<std::string>{"kd65", "ku65", "kd66", "ku66", "kd66", "ku66", "kd65", "ku65"}}),
    [](const auto& info) { return "Order" + std::to_string(info.param.first); });

// The action list's menu: "从此行开始回放" on row 2 plays B and C, then whole passes until the count;
// "回放选中行一次" plays the selected rows once and ends the run as a reached count does.
TEST_F(Playback, TheListMenuBeginsARunAtARowOrPlaysTheSelectedRowsOnce) {
  start(script_file(2, {"j-65,0:400;", "j-66,0:1500;", "j-67,0:100;"}), 1, 0);
  app->control("button_do_code").click();
  const Control list = app->control("超级列表框1");
  auto menu_on_row = [&](int row, std::string_view keys) {
    app->activate();
    const RECT r = list.screen_rect();
    const RECT header = Control(reinterpret_cast<HWND>(list.send(LVM_GETHEADER))).screen_rect();
    const int height = HIWORD(list.send(LVM_GETITEMSPACING, TRUE));
    xdo::click({r.left + 30, header.bottom + height * row + height / 2}, 3);
    ASSERT_TRUE(wait_until([] { return FindWindowW(L"#32768", nullptr) != nullptr; }, 3000ms)) << "no menu";
    xdo::key(keys);
    target->activate();  // the first row waits 1.5 s: the keys go to the target
  };
  menu_on_row(1, "Up Up Return");  // the menu's last two items: 从此行开始回放, 回放选中行一次
  wait_stopped();
  EXPECT_EQ(trace(target->events()),
            (std::vector<std::string>{"kd66", "ku66", "kd67", "ku67", "kd65", "ku65", "kd66", "ku66", "kd67", "ku67"}));

  const size_t before = target->events().size();
  app->control("debug").set_text("");
  menu_on_row(1, "Up Return");
  wait_stopped();
  const std::vector<Event> all = target->events();
  EXPECT_EQ(trace({all.begin() + static_cast<std::ptrdiff_t>(before), all.end()}), (std::vector<std::string>{"kd66", "ku66"}));
}

TEST_F(Playback, HomeDuringALongDelayStopsAtOnceAndReleasesTheHeldKey) {
  start(script_file(0, {"j-65,1:0;", "j-66,0:3000;"}), 1, 0);
  xdo::key("Home");
  target->wait_events([](const auto& ev) { return !only(ev, {"keydown"}).empty(); }, 5000ms);
  xdo::key("Home");
  wait_stopped();
  target->wait_events([](const auto& ev) { return !only(ev, {"keyup"}).empty(); }, 2000ms);
  Sleep(3500);  // past the row's delay: its key must never come
  EXPECT_EQ(trace(target->events()), (std::vector<std::string>{"kd65", "ku65"}));
  EXPECT_EQ(app->control("debug").text(), kStopLine);
}

TEST_F(Playback, EmptyActionListRefusesAndTheNextToggleResets) {
  app.emplace(App::start(dir));
  app->control("模式_挂机自定义").click();
  app->control("button_guaji").click();
  EXPECT_EQ(app->control("选择夹1").tab_selection(), 6);
  EXPECT_TRUE(app->control("选择框_online").checked());
  EXPECT_EQ(app->control("button_guaji").text(), "停止（Home键）");
  app->control("button_guaji").click();
  EXPECT_FALSE(app->control("选择框_online").checked());
  EXPECT_EQ(app->control("debug").text(), kStopLine);
  EXPECT_EQ(app->control("button_guaji").text(), "开始（Home键）");
}

TEST_F(Playback, HomeTakenByAnotherProgramIsReportedAndMarkedInvalid) {
  ASSERT_TRUE(RegisterHotKey(nullptr, 0x5A5A, 0, VK_HOME));
  app.emplace(App::start(dir));
  const std::string log = app->control("debug").text();
  EXPECT_NE(log.find("[霜岭]热键_挂机：Home键注册失败，请检查软件冲突\r\n"), std::string::npos) << log;
  EXPECT_EQ(app->control("h1").text(), "无效");
  EXPECT_EQ(app->control("button_guaji").text(), "开始挂机");
  UnregisterHotKey(nullptr, 0x5A5A);
}

TEST_F(Playback, RepeatCountBoxTurnsNegativeIntoZero) {
  app.emplace(App::start(dir));
  app->control("循环次数_编辑框").set_text("-3");
  EXPECT_EQ(app->control("循环次数_编辑框").text(), "0");
  app->control("循环次数_编辑框").set_text("12");
  EXPECT_EQ(app->control("循环次数_编辑框").text(), "12");
}

}  // namespace
