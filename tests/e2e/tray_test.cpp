// Living in the tray: the icon in the Wine desktop's taskbar, SLMENU's commands, hiding when
// minimised with its balloon, and a click on the icon bringing the window back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"

using namespace e2e;

namespace {

constexpr int kMenuBase = 40001;  // SLMENU's first command, in menu order

// The icons in the taskbar. Wine draws them in its tray window and gives each its own tooltip window
// (a balloon is another one, with the balloon style): count those.
struct IconQuery {
  DWORD shell = 0;
  size_t count = 0;
};

BOOL CALLBACK count_icon_tooltip(HWND hwnd, LPARAM lp) {
  auto& q = *reinterpret_cast<IconQuery*>(lp);
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == q.shell && std::wstring(cls) == L"tooltips_class32" && !(GetWindowLongW(hwnd, GWL_STYLE) & 0x40)) ++q.count;
  return TRUE;
}

size_t tray_icons() {
  HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (!tray) return 0;
  IconQuery q;
  GetWindowThreadProcessId(tray, &q.shell);
  EnumWindows(count_icon_tooltip, reinterpret_cast<LPARAM>(&q));
  return q.count;
}

// Where our icon stands: the first place from the right of the taskbar.
POINT icon_spot() {
  RECT r{};
  GetWindowRect(FindWindowW(L"Shell_TrayWnd", nullptr), &r);
  return {r.right - 10, (r.top + r.bottom) / 2};
}

// Whether something is drawn at our icon's place: a pixel there differs from the empty taskbar's.
bool icon_drawn() {
  RECT r{};
  GetWindowRect(FindWindowW(L"Shell_TrayWnd", nullptr), &r);
  HDC screen = GetDC(nullptr);
  const COLORREF empty = GetPixel(screen, r.right - 300, (r.top + r.bottom) / 2);
  bool drawn = false;
  for (int x = r.right - 18; x < r.right - 2 && !drawn; ++x)
    for (int y = r.top + 3; y < r.bottom - 3 && !drawn; ++y) drawn = GetPixel(screen, x, y) != empty;
  ReleaseDC(nullptr, screen);
  return drawn;
}

struct Tray : ::testing::Test {
  void start(const std::string& ini = "") {
    before = tray_icons();
    dir.write("sl.ini", "[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n" + ini);
    app.emplace(App::start(dir));
    ASSERT_TRUE(wait_until([&] { return tray_icons() == before + 1; }, 5000ms)) << "no tray icon";
    EXPECT_TRUE(wait_until(icon_drawn, 3000ms));
  }
  void menu(int index) const { app->window().send(WM_COMMAND, MAKEWPARAM(kMenuBase + index, 0), 0); }
  bool window_visible() const { return IsWindowVisible(app->main_window()) != FALSE; }
  ProgramDir dir;
  std::optional<App> app;
  size_t before = 0;
};

TEST_F(Tray, MenuCommandsToggleRunnersShowHideOpenTheSiteAndExit) {
  const std::wstring log = dir.path().wstring() + L"\\commands.txt";
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", log.c_str());
  dir.write("zuroro_a.ini", script_file(0, {"j-16,0:200;"}));
  start("[service]\r\nwebsite=http://127.0.0.1:9/site\r\n");
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", nullptr);
  app->control("模式_挂机自定义").click();

  menu(0);  // 霜岭挂机 启动/停止
  EXPECT_TRUE(app->control("选择框_online").checked());
  menu(0);
  EXPECT_FALSE(app->control("选择框_online").checked());
  EXPECT_TRUE(wait_until([&] { return app->control("debug").text() == "[任务]停止_挂机：全部停止\r\n"; }, 2000ms));

  menu(1);  // 霜岭连点 启动/停止
  EXPECT_TRUE(app->control("选择框_进频").checked());
  menu(1);
  EXPECT_FALSE(app->control("选择框_进频").checked());

  menu(7);  // 官方网站: the address from the settings
  EXPECT_TRUE(wait_until([&] { return dir.exists("commands.txt"); }, 2000ms));
  EXPECT_EQ(dir.read("commands.txt"), "open http://127.0.0.1:9/site\r\n");

  menu(8);  // 显示软件 hides a shown window and shows a hidden one
  EXPECT_FALSE(window_visible());
  menu(8);
  EXPECT_TRUE(window_visible());

  app->window().post(WM_COMMAND, MAKEWPARAM(kMenuBase + 9, 0), 0);  // 退出软件
  EXPECT_EQ(app->wait_exit(3000ms), std::optional<DWORD>(0));
  EXPECT_TRUE(wait_until([&] { return !icon_drawn(); }, 3000ms)) << "the icon stayed";
}

TEST_F(Tray, MinimisingHidesToTheTrayAndAClickOnTheIconBringsTheWindowBack) {
  start();
  app->control("图形按钮3").post_click();
  ASSERT_TRUE(wait_until([&] { return !window_visible(); }, 3000ms));
  EXPECT_TRUE(wait_balloon("霜岭挂机订阅版8.97已经隐藏到右下角，单击即可显示"));

  xdo::click(icon_spot());
  ASSERT_TRUE(wait_until([&] { return window_visible(); }, 3000ms));
  EXPECT_FALSE(IsIconic(app->main_window()));

  // A right click opens SLMENU; Escape closes it.
  xdo::click(icon_spot(), 3);
  EXPECT_TRUE(wait_until([&] { return FindWindowW(L"#32768", nullptr) && IsWindowVisible(FindWindowW(L"#32768", nullptr)); },
                         3000ms));
  xdo::key("Escape");
  app->close();
  EXPECT_EQ(app->wait_exit(), std::optional<DWORD>(0));
}

}  // namespace
