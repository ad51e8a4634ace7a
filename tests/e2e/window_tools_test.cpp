// The window tools on the real exe: the external window control window placing, fading and picking
// the target program's windows, and the mouse-move dialog's pointer tools (picker, readout,
// magnifier) with its submit. Drags are real pointer input through xdotool.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "../target/sk_target.h"
#include "driver.h"
#include "tools/window_ops_win.h"
#include "support/wide_win.h"
#include "tools/placement.h"

using namespace e2e;

namespace {

constexpr std::string_view kControlCaption = "霜岭外部窗口控制模块";
constexpr std::string_view kMoveCaption = "鼠标移动动作 - 霜岭编程";

std::string handle_of(HWND h) { return std::to_string(reinterpret_cast<intptr_t>(h)); }
std::string decimal(long n) { return std::to_string(n); }


HWND open_window_control(const App& app) {
  app.control("button_do_reserve").click();
  app.control("按钮10").post_click();  // modal: its click returns when the window closes
  return app.wait_window(kControlCaption);
}

HWND open_mouse_move(const App& app) {
  app.control("button_do_code").click();
  app.control("动作按钮1").post_click();
  const HWND chooser = app.wait_window("添加动作 - 霜岭编程");
  app.control_in(chooser, "动作选择/按钮x1").post_click();
  return app.wait_window(kMoveCaption);
}

// Pointer input through the X server, a step at a time so Wine sees every move.
void xdotool(const std::string& args) {
  const UnixResult r = run_unix("/usr/bin/xdotool " + args);
  if (r.status != 0) throw std::runtime_error("xdotool " + args + ": " + r.output);
}
std::string at(POINT p) { return decimal(p.x) + " " + decimal(p.y); }
void press_on(POINT p) { xdotool("mousemove " + at(p) + " sleep 0.1 mousedown 1 sleep 0.2"); }
void move_to(POINT p) {
  // Two steps: the second lands exactly, the first makes sure a move is seen even from there.
  xdotool("mousemove " + decimal(p.x - 3) + " " + decimal(p.y - 3) + " sleep 0.1 mousemove " + at(p) + " sleep 0.1");
}
void release() { xdotool("mouseup 1 sleep 0.1"); }
void drag(POINT from, POINT to) {
  press_on(from);
  move_to(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
  move_to(to);
  release();
}

LONG_PTR ex_style(HWND w) { return GetWindowLongPtrW(w, GWL_EXSTYLE); }

struct Layered {
  BYTE alpha = 0;
  DWORD flags = 0;
  bool operator==(const Layered&) const = default;
};
std::optional<Layered> layered(HWND w) {
  Layered l;
  COLORREF key = 0;
  if (!(ex_style(w) & WS_EX_LAYERED) || !GetLayeredWindowAttributes(w, &key, &l.alpha, &l.flags)) return std::nullopt;
  return l;
}


// ---- External window control window ---------------------------------------------------------------

TEST(WindowControl, PlacementButtonsMoveTheWindowAboveTheTaskbarAndWriteTheirLabels) {
  ProgramDir dir;
  App app = App::start(dir);
  Target target = Target::start(dir, {.rect = RECT{300, 120, 400, 300}});
  const HWND tool = open_window_control(app);
  app.control_in(tool, "外部窗口/编辑框3").set_text(handle_of(target.hwnd()));

  const long sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const long right = sw - 400, bottom = sh - 300 - sk::tools::taskbar_thickness();
  struct Case {
    const char* button;
    POINT to;
    std::array<std::string, 4> labels;  // 标签1 ... 标签4 afterwards
  };
  const std::string bottom_right = "X:" + decimal(right) + "/Y:" + decimal(bottom);
  const Case cases[] = {
      {"外部窗口/按钮4", {right, bottom}, {"", "", "", bottom_right}},
      {"外部窗口/按钮1", {0, 0}, {"X:0/Y:0", "", "", bottom_right}},
      {"外部窗口/按钮2", {right, 0}, {"X:0/Y:0", "X:" + decimal(right) + "/Y:0", "", bottom_right}},
      {"外部窗口/按钮3", {0, bottom}, {"X:0/Y:0", "X:" + decimal(right) + "/Y:0", "X:0/Y:" + decimal(bottom), bottom_right}},
      // The centre halves both, truncated, and empties every label.
      {"外部窗口/按钮5", {right / 2, bottom / 2}, {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    app.control_in(tool, c.button).click();
    RECT r{};
    GetWindowRect(target.hwnd(), &r);
    EXPECT_EQ(r.left, c.to.x) << c.button;
    EXPECT_EQ(r.top, c.to.y) << c.button;
    EXPECT_EQ(r.right - r.left, 400) << c.button;
    EXPECT_EQ(r.bottom - r.top, 300) << c.button;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(app.control_in(tool, "外部窗口/标签" + decimal(i + 1)).text(), c.labels[static_cast<size_t>(i)])
          << c.button << " 标签" << i + 1;
  }
}

TEST(WindowControl, TranslucentKeepsTheWindowsOwnStyleAndNormalPutsItBack) {
  ProgramDir dir;
  App app = App::start(dir);
  Target target = Target::start(dir, {kBesideApp});
  // A style bit of the window's own that fading must not take away.
  SetWindowLongPtrW(target.hwnd(), GWL_EXSTYLE, ex_style(target.hwnd()) | WS_EX_TOOLWINDOW);
  const LONG_PTR original = ex_style(target.hwnd());
  ASSERT_TRUE(original & WS_EX_TOOLWINDOW);
  ASSERT_FALSE(original & WS_EX_LAYERED);

  const HWND tool = open_window_control(app);
  const std::string handle = handle_of(target.hwnd());
  app.control_in(tool, "外部窗口/编辑框3").set_text(handle);

  // "恢复正常" on a window never faded leaves it alone.
  app.control_in(tool, "外部窗口/按钮11").click();
  EXPECT_EQ(ex_style(target.hwnd()), original);

  app.control_in(tool, "外部窗口/按钮10").click();
  EXPECT_EQ(ex_style(target.hwnd()), original | WS_EX_LAYERED);
  EXPECT_EQ(layered(target.hwnd()), (Layered{100, LWA_ALPHA}));
  EXPECT_NE(app.control("debug").text().find("控制进程句柄：" + handle + "\r\n"), std::string::npos);

  // The slider fades at every move: focused by a click, then moved with the keys (not Home: that is
  // the hang-up hotkey).
  const Control slider = app.control_in(tool, "外部窗口/滑块条1");
  e2e::activate(tool);
  const RECT s = slider.screen_rect();
  xdo::click(POINT{s.left + 6, (s.top + s.bottom) / 2});
  for (const auto& [key, position] : {std::pair{"End", 255}, std::pair{"Left", 254}}) {
    xdo::key(key);
    EXPECT_TRUE(wait_until([&] { return slider.send(TBM_GETPOS) == position; })) << key;
    EXPECT_TRUE(wait_until([&] { return layered(target.hwnd()) == Layered{static_cast<BYTE>(position), LWA_ALPHA}; }))
        << key;
  }
  EXPECT_EQ(ex_style(target.hwnd()), original | WS_EX_LAYERED);

  app.control_in(tool, "外部窗口/按钮11").click();
  EXPECT_EQ(ex_style(target.hwnd()), original);
  EXPECT_EQ(layered(target.hwnd()), std::nullopt);
}

TEST(WindowControl, EmptyHandleIsRefusedAfterTheLogLineAndTheHandleSurvivesReopening) {
  ProgramDir dir;
  App app = App::start(dir);
  Target target = Target::start(dir, {kBesideApp});
  HWND tool = open_window_control(app);
  EXPECT_EQ(app.control_in(tool, "外部窗口/编辑框3").text(), "");

  app.control_in(tool, "外部窗口/按钮10").post_click();
  const MsgBox box = app.wait_message_box("霜岭提醒");
  EXPECT_EQ(box.text, "请先拖动图标到您想控制的窗口上后才可以使用本功能");
  box.press();
  EXPECT_NE(app.control("debug").text().find("控制进程句柄：\r\n"), std::string::npos);
  EXPECT_EQ(layered(target.hwnd()), std::nullopt);

  // A typed handle is the picked handle too, and the next opening shows it.
  app.control_in(tool, "外部窗口/编辑框3").set_text(handle_of(target.hwnd()));
  Control(tool).post(WM_CLOSE);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(tool); }));
  tool = open_window_control(app);
  EXPECT_EQ(app.control_in(tool, "外部窗口/编辑框3").text(), handle_of(target.hwnd()));
}

// The picker dropped on controls of another program names the control under the pointer, not its
// top-level window; dropped on the bare window, the window itself.
TEST(WindowControl, PickerDraggedOntoAnotherProgramYieldsTheWindowUnderThePointer) {
  ProgramDir dir;
  App app = App::start(dir);
  // Top left, clear of the main window and of the control window centred over it.
  Target target = Target::start(dir, {.rect = RECT{0, 0, 420, 200}, .controls = true});
  const HWND tool = open_window_control(app);
  const POINT picker = app.control_in(tool, "外部窗口/图片框1").screen_center();
  const Control box = app.control_in(tool, "外部窗口/编辑框3");

  const HWND edit = find_descendant(target.hwnd(), sk_target::kEdit);
  const HWND check = find_descendant(target.hwnd(), sk_target::kCheck);
  ASSERT_TRUE(edit && check);
  RECT client{};
  GetClientRect(target.hwnd(), &client);
  POINT bare{client.right - 10, client.bottom - 10};  // below the controls, right of the disabled button
  ClientToScreen(target.hwnd(), &bare);

  const std::pair<HWND, POINT> drops[] = {
      {edit, Control(edit).screen_center()}, {check, Control(check).screen_center()}, {target.hwnd(), bare}};
  for (const auto& [expected, point] : drops) {
    drag(picker, point);
    EXPECT_TRUE(wait_until([&] { return box.text() == handle_of(expected); }, 3000ms))
        << "box: " << box.text() << ", expected " << handle_of(expected);
  }
}

// ---- Mouse-move dialog -------------------------------------------------------------------------------

TEST(MouseMoveDialog, PickerAndTheReadoutRelativeToThePickedWindow) {
  ProgramDir dir;
  App app = App::start(dir);
  Target target = Target::start(dir, {kBesideApp});
  const HWND dialog = open_mouse_move(app);
  const Control relative = app.control_in(dialog, "鼠标移动/选择框2");
  const Control readout = app.control_in(dialog, "鼠标移动/编辑框5");

  // Nothing picked yet: refused, and left unchecked.
  relative.post_click();
  const MsgBox box = app.wait_message_box("霜岭软件提示");
  EXPECT_EQ(box.text, "请先用右侧的十字箭拖拽到你想测量的窗口上");
  box.press();
  EXPECT_FALSE(relative.checked());

  drag(app.control_in(dialog, "鼠标移动/图片框1").screen_center(), kBesideAppCentre);
  ASSERT_TRUE(wait_until([&] { return app.control_in(dialog, "鼠标移动/编辑框4").text() == handle_of(target.hwnd()); },
                         3000ms));

  // Screen coordinates alone, then with the position inside the picked window's client area.
  const POINT p{kBesideAppCentre.x + 17, kBesideAppCentre.y + 9};
  move_to(p);
  const std::string screen = "当前屏幕坐标：X：" + decimal(p.x) + "，Y：" + decimal(p.y);
  EXPECT_TRUE(wait_until([&] { return readout.text() == screen; }, 3000ms)) << readout.text();
  relative.click();
  ASSERT_TRUE(relative.checked());
  POINT origin{0, 0};
  ClientToScreen(target.hwnd(), &origin);
  const std::string both =
      screen + "；相对窗口坐标：X：" + decimal(p.x - origin.x) + "，Y：" + decimal(p.y - origin.y);
  EXPECT_TRUE(wait_until([&] { return readout.text() == both; }, 3000ms)) << readout.text();
}

TEST(MouseMoveDialog, MagnifierFillsTheCoordinatesAndSubmitPlacesTheRow) {
  ProgramDir dir;
  App app = App::start(dir);
  const HWND dialog = open_mouse_move(app);
  const Control x = app.control_in(dialog, "鼠标移动/编辑框1");
  const Control y = app.control_in(dialog, "鼠标移动/编辑框2");
  const Control delay = app.control_in(dialog, "鼠标移动/编辑框ys");
  const Control canvas = app.control_in(dialog, "鼠标移动/画板1");
  EXPECT_EQ(x.text(), "1");
  EXPECT_EQ(y.text(), "0");
  EXPECT_EQ(delay.text(), "1000");
  EXPECT_EQ(app.control_in(dialog, "鼠标移动/标签X").text(), "X坐标移动位置：");
  EXPECT_FALSE(canvas.shown());

  // Held down: the canvas shows and the boxes follow the pointer.
  const POINT p{150, 140};
  press_on(app.control_in(dialog, "鼠标移动/图片框2").screen_center());
  EXPECT_TRUE(canvas.visible());
  move_to(p);
  EXPECT_TRUE(wait_until([&] { return x.text() == decimal(p.x) && y.text() == decimal(p.y); }, 3000ms))
      << x.text() << "," << y.text();
  // Over the canvas itself the boxes hold still.
  move_to(canvas.screen_center());
  Sleep(400);
  EXPECT_EQ(x.text(), decimal(p.x));
  EXPECT_EQ(y.text(), decimal(p.y));
  release();
  EXPECT_TRUE(wait_until([&] { return !canvas.shown(); }));
  EXPECT_EQ(x.text(), decimal(p.x));

  // The integer-only box takes a leading minus and refuses anything else.
  x.set_text("");
  for (wchar_t c : std::wstring(L"-x7-")) x.post(WM_CHAR, c);
  EXPECT_TRUE(wait_until([&] { return x.text() == "-7"; })) << x.text();

  app.control_in(dialog, "鼠标移动/选择框1").click();
  EXPECT_EQ(app.control_in(dialog, "鼠标移动/标签X").text(), "X坐标偏移位置：");
  EXPECT_EQ(app.control_in(dialog, "鼠标移动/标签Y").text(), "Y坐标偏移位置：");
  delay.set_text("");
  app.control_in(dialog, "鼠标移动/按钮3").click();

  const Control list = app.control("超级列表框1");
  ASSERT_TRUE(wait_until([&] { return list.list_count() == 1; }));
  EXPECT_EQ(list.list_cell(0, 0), "@y--7," + decimal(p.y) + ":1000;");
  EXPECT_EQ(list.list_cell(0, 1), "1000毫秒后: 鼠标偏移 > -7," + decimal(p.y));
  EXPECT_EQ(delay.text(), "1000");
  EXPECT_TRUE(IsWindowVisible(dialog));  // stays open for the next action
}

}  // namespace
