// Window rows on the real exe: a click that follows our target program's window after it was moved,
// a background click that reaches the target behind another window without moving the pointer, and
// a missing window that is logged and skipped.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "driver.h"
#include "script/window_row.h"

using namespace e2e;

namespace {

const std::string kStopLine = "[任务]停止_挂机：全部停止\r\n";
// A title holding the old rule's own row, separators and Chinese: the row still reads.
const std::string kTitle = "目标 y-1,2:3; 100% | e2e";

std::string window_row(sk::script::WindowKind kind, int x, int y, int delay, const std::string& title = kTitle) {
  return sk::script::format_window_row({kind, "SkTarget", title, x, y, 1, 1, delay});
}

struct WindowRows : ::testing::Test {
  void start(const std::vector<std::string>& tasks, int round = 1) {
    target.emplace(Target::start(dir, {kBesideApp, false, kTitle}));
    dir.write("zuroro_e2e.ini", script_file(round, tasks));
    dir.write("sl.ini", "[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n");
    app.emplace(App::start(dir));
    app->control("模式_挂机自定义").click();
  }
  void run() {
    app->control("debug").set_text("");
    xdo::key("Home");
    ASSERT_TRUE(wait_until([&] { return app->control("debug").text() == kStopLine; }, 10000ms))
        << app->control("debug").text();
  }
  void move_target(int x, int y) {
    SetWindowPos(target->hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(wait_until([&] {
      RECT r;
      GetWindowRect(target->hwnd(), &r);
      return r.left == x && r.top == y;
    }, 2000ms));
  }
  ProgramDir dir;
  std::optional<Target> target;
  std::optional<App> app;
};

// Each run clicks client point (30, 40) of the target wherever the window is.
TEST_F(WindowRows, AWindowClickFollowsTheWindowAfterItMoved) {
  start({window_row(sk::script::WindowKind::Click, 30, 40, 20)});
  for (POINT at : {POINT{1040, 40}, POINT{300, 500}}) {
    move_target(at.x, at.y);
    target->activate();
    // Wine takes the X pointer's place back from a pointer event that comes after the program's own
    // move, so a click could land where xdotool left the X pointer: it waits on the row's point, and
    // Wine has seen it there before the run.
    POINT spot{30, 40};
    ClientToScreen(target->hwnd(), &spot);
    xdo::move(spot);
    ASSERT_TRUE(wait_until([&] {
      POINT p{};
      return GetCursorPos(&p) && p.x == spot.x && p.y == spot.y;
    }));
    const size_t before = only(target->events(), {"ldown"}).size();
    run();
    const auto events = target->wait_events(
        [&](const auto& ev) { return only(ev, {"lup"}).size() > before; }, 3000ms);
    const auto down = only(events, {"ldown"});
    ASSERT_GT(down.size(), before);
    EXPECT_EQ(down[before].at("x"), 30) << at.x;
    EXPECT_EQ(down[before].at("y"), 40) << at.x;
    POINT client{30, 40};
    ClientToScreen(target->hwnd(), &client);
    EXPECT_EQ(down[before].at("sx"), client.x);
    EXPECT_EQ(down[before].at("sy"), client.y);
  }
}

// The main window covers the target; the click is posted to the target and the pointer stays.
TEST_F(WindowRows, ABackgroundClickReachesTheTargetBehindAnotherWindowAndThePointerStays) {
  start({window_row(sk::script::WindowKind::Background, 25, 35, 20)});
  RECT main;
  GetWindowRect(app->main_window(), &main);
  move_target(main.left + 40, main.top + 40);
  app->activate();
  xdo::move({main.left + 300, main.top + 300});
  POINT spot{25, 35};
  ClientToScreen(target->hwnd(), &spot);
  ASSERT_NE(GetAncestor(WindowFromPoint(spot), GA_ROOT), target->hwnd()) << "the target is not covered";
  POINT before{};
  GetCursorPos(&before);
  run();
  const auto events = target->wait_events([](const auto& ev) { return !only(ev, {"lup"}).empty(); }, 3000ms);
  const auto down = only(events, {"ldown"});
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].at("x"), 25);
  EXPECT_EQ(down[0].at("y"), 35);
  POINT after{};
  GetCursorPos(&after);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(GetForegroundWindow(), app->main_window());
}

// No window of that title: the log says so and the next row plays.
TEST_F(WindowRows, AMissingWindowIsLoggedAndTheRunGoesOn) {
  start({window_row(sk::script::WindowKind::Click, 5, 5, 10, "没有这个窗口"), "j-65,0:10;", "j-66,0:1500;"});
  target->activate();
  app->control("debug").set_text("");
  xdo::key("Home");
  ASSERT_TRUE(wait_until(
      [&] { return app->control("debug").text().find("[挂机]编程_窗口：未找到 没有这个窗口\r\n") != std::string::npos; },
      5000ms))
      << app->control("debug").text();
  const auto events = target->wait_events(
      [](const auto& ev) { return !only(ev, {"keydown"}).empty(); }, 3000ms);
  EXPECT_EQ(only(events, {"keydown"}).front().at("vk"), 'A');
  EXPECT_TRUE(only(events, {"ldown"}).empty());
}

// The editor: dragging the picker of either mouse dialog onto the target fills "相对窗口" with the
// target's class, title and the client point under the pointer; the rows follow from the submit.
TEST_F(WindowRows, ThePickerFillsTheWindowAndPointOfBothMouseDialogs) {
  start({"j-65,0:10;"});
  app->control("button_do_code").click();
  POINT spot{40, 50};
  ClientToScreen(target->hwnd(), &spot);
  auto open = [&](const char* button, const char* caption) {
    app->control("动作按钮1").post_click();  // the chooser is modal
    const HWND chooser = app->wait_window("添加动作 - 霜岭编程");
    app->control_in(chooser, button).post_click();
    return app->wait_window(caption);
  };

  const HWND click = open("动作选择/按钮x2", "鼠标点击动作 - 霜岭编程");
  xdo::drag(app->control_in(click, "动作/窗口选取").screen_center(), spot);
  ASSERT_TRUE(wait_until([&] { return app->control_in(click, "动作/窗口X").text() == "40"; }, 3000ms))
      << app->control_in(click, "动作/窗口X").text();
  EXPECT_EQ(app->control_in(click, "动作/窗口Y").text(), "50");
  EXPECT_EQ(app->control_in(click, "动作/窗口名称").text(), kTitle + " [SkTarget]");
  EXPECT_TRUE(app->control_in(click, "动作/相对窗口").checked());
  app->control_in(click, "动作/后台点击").click();
  app->control_in(click, "动作/编辑框ys").set_text("20");
  app->control_in(click, "动作/按钮3").click();

  const HWND move = open("动作选择/按钮x1", "鼠标移动动作 - 霜岭编程");
  app->control_in(move, "鼠标移动/相对窗口").click();
  xdo::drag(app->control_in(move, "鼠标移动/图片框1").screen_center(), spot);
  ASSERT_TRUE(wait_until([&] { return app->control_in(move, "鼠标移动/编辑框1").text() == "40"; }, 3000ms));
  EXPECT_EQ(app->control_in(move, "鼠标移动/编辑框2").text(), "50");
  EXPECT_EQ(app->control_in(move, "鼠标移动/窗口名称").text(), kTitle + " [SkTarget]");
  app->control_in(move, "鼠标移动/按钮3").click();

  const Control list = app->control("超级列表框1");
  ASSERT_EQ(list.list_count(), 3);
  const std::string title = sk::script::percent_encode(kTitle);
  EXPECT_EQ(list.list_cell(1, 0), "bc-SkTarget|" + title + ",40|50|1|1:20;");
  EXPECT_EQ(list.list_cell(1, 1), "20毫秒后: 后台点击 > " + kTitle + " (40,50) 左键单击");
  EXPECT_EQ(list.list_cell(2, 0), "wm-SkTarget|" + title + ",40|50:1000;");
  EXPECT_EQ(list.list_cell(2, 1), "1000毫秒后: 窗口移动 > " + kTitle + " (40,50)");
}

}  // namespace
