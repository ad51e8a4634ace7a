// The notice file at start-up, against the local test service: the broadcast before the window, the
// sync line, the request the fetch sends, the local copy, and every way the notice can be
// unavailable (no base, a hostile or dead service) with the start-up still going ahead.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "../common/files.h"
#include "../common/service.h"
#include "driver.h"
#include "service_log.h"
#include "net/texts.h"
#include "net/web_client_win.h"
#include "support/text.h"

using namespace e2e;
using sk::test::service_base;

namespace {

const std::string kTitle = "霜岭挂机订阅版8.97";
const std::string kBroadcastTitle = "霜岭软件云消息";
const std::string kBroadcast = "测试服务的广播：今天一切正常";

std::string service_settings(const std::string& base) {
  return "[service]\r\nbase=" + base + "\r\nnotice_key=" + std::string(sk::test::kServiceNoticeKey) + "\r\n";
}

std::filesystem::path local_copy() {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  return std::filesystem::path(temp) / L"shuangling_vip.ini";
}

std::string sync_head(int sync) { return "\r\n" + kTitle + " 同步 " + std::to_string(sync) + "\r\n"; }

TEST(Notices, BroadcastComesBeforeTheWindowThenTheLogSaysSynced) {
  const std::string tag = unique_tag();
  ProgramDir dir;
  dir.write("sl.ini", service_settings(service_base("ok~" + tag)));
  App app = App::launch(dir);
  const MsgBox box = app.wait_message_box(kBroadcastTitle, 20000ms);
  EXPECT_EQ(box.text, kBroadcast);
  EXPECT_TRUE(top_level_windows(app.pid(), kMainWindowClass).empty()) << "the window must wait for the box";
  box.press(IDOK);
  ASSERT_TRUE(app.wait_main_window(15000ms));
  app.sync();
  EXPECT_TRUE(app.control("debug").text().starts_with(sync_head(1))) << app.control("debug").text();

  // The notice, with its User-Agent line and the client query; the update question; then the welcome
  // picture the notice names, without that line.
  const auto sent = requests_tagged(tag);
  ASSERT_EQ(sent.size(), 3u) << sent.dump();
  EXPECT_EQ(sent[0]["path"], "/ok~" + tag + "/skp/shuangling_vip.ini?client=8970");
  EXPECT_EQ(sent[0]["headers"]["User-Agent"], "ZORizi(slatekeeper@users.invalid) v8970");
  EXPECT_EQ(sent[1]["path"], "/ok~" + tag + "/skp/update?client=8970");
  EXPECT_EQ(sent[2]["path"], "/ok~" + tag + "/img/welcome.png");
  EXPECT_NE(sent[2]["headers"].value("User-Agent", ""), "ZORizi(slatekeeper@users.invalid) v8970");
  // The local copy holds the notice as GBK text.
  const std::string copy = read_bytes(local_copy());
  EXPECT_TRUE(copy.starts_with("[shuangling]\r\n")) << copy.substr(0, 40);
  EXPECT_NE(copy.find(gbk(kBroadcast)), std::string::npos);
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

// What the service answers decides the sync line; a notice that is not read leaves the last good
// local copy as it was, and no box appears either way (these notices carry no broadcast).
TEST(Notices, SyncLineFollowsWhatTheServiceAnswers) {
  struct Case {
    const char* profile;  // nullptr: no service base at all
    int sync;
  } const cases[] = {
      {nullptr, 0},      {"noheader", 0}, {"error", 0}, {"huge", 0},
      {"upper", 1},      {"malformed", 1}, {"quiet", 1},
  };
  const std::string kept = "[shuangling]\r\nwelcome_msg=last good copy\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile ? c.profile : "no base");
    sk::test::spit(local_copy(), kept);
    ProgramDir dir;
    if (c.profile) dir.write("sl.ini", service_settings(service_base(std::string(c.profile) + "~" + unique_tag())));
    App app = App::start(dir, 20000ms);
    EXPECT_TRUE(app.control("debug").text().starts_with(sync_head(c.sync))) << app.control("debug").text();
    EXPECT_FALSE(app.message_box().has_value());
    if (c.sync == 0) EXPECT_EQ(read_bytes(local_copy()), kept);
    else EXPECT_NE(read_bytes(local_copy()), kept);
    app.close();
    EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  }
}

// A notice sent one byte a second: the window comes once the start-up's bound for the request has
// run out, whatever the server still sends, and the notice counts as unavailable.
TEST(Notices, ANoticeOneByteASecondHoldsTheWindowBackOnlyForItsBound) {
  ProgramDir dir;
  dir.write("sl.ini", service_settings(service_base("trickle~" + unique_tag())));
  const auto started = std::chrono::steady_clock::now();
  App app = App::start(dir, Ms(sk::net::kStartupRequestMs) + 15000ms);
  const auto took = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - started);
  EXPECT_GE(took, Ms(sk::net::kStartupRequestMs) - 1000ms) << "the notice came whole?";
  EXPECT_TRUE(app.control("debug").text().starts_with(sync_head(0))) << app.control("debug").text();
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

// A broadcast of 20,000 characters is cut, so its box fits the screen.
TEST(Notices, ALongBroadcastIsCutToFitTheScreen) {
  ProgramDir dir;
  dir.write("sl.ini", service_settings(service_base("longcast~" + unique_tag())));
  App app = App::launch(dir);
  const MsgBox box = app.wait_message_box(sk::net::texts::kBroadcastTitle, 20000ms);
  EXPECT_TRUE(box.text.ends_with("……")) << box.text.size();
  EXPECT_LE(box.text.size(), sk::kMaxBoxTextBytes + 6);
  RECT r{};
  GetWindowRect(box.hwnd, &r);
  EXPECT_LE(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN));
  box.press();
  ASSERT_TRUE(app.wait_main_window(20000ms));
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

// A service that takes the connection and never answers: the window still comes, once the client's
// time-outs have run out, and the notice counts as unavailable.
TEST(Notices, StalledServiceHoldsTheWindowBackOnlyForTheTimeOut) {
  ProgramDir dir;
  dir.write("sl.ini", service_settings(service_base("stall~" + unique_tag())));
  const auto bound = std::chrono::milliseconds(3 * sk::net::kTimeoutMs) + 15000ms;
  App app = App::start(dir, std::chrono::duration_cast<Ms>(bound));
  EXPECT_TRUE(app.control("debug").text().starts_with(sync_head(0))) << app.control("debug").text();
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

}  // namespace

namespace {

// Whether any pixel of the control on screen is pure red, as the blinking label's text is on odd
// seconds.
bool shows_red(const Control& c) {
  const RECT r = c.screen_rect();
  HDC screen = GetDC(nullptr);
  bool red = false;
  for (int y = r.top; y < r.bottom && !red; ++y)
    for (int x = r.left; x < r.right && !red; ++x) red = GetPixel(screen, x, y) == RGB(255, 0, 0);
  ReleaseDC(nullptr, screen);
  return red;
}

TEST(Notices, MessageLabelTakesTheWelcomeTextAndBlinks) {
  ProgramDir dir;
  const std::string base = service_base("quiet~" + unique_tag());
  dir.write("sl.ini", service_settings(base));
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", dir.file("commands.log").c_str());
  App app = App::start(dir, 20000ms);
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", nullptr);
  app.activate();
  const Control label = app.control("星期三");
  EXPECT_EQ(label.text(), "欢迎使用测试服务");
  // It leads to a page, so it turns red on an odd second and back on an even one.
  EXPECT_TRUE(wait_until([&] { return shows_red(label); }, 3000ms, 50ms));
  EXPECT_TRUE(wait_until([&] { return !shows_red(label); }, 3000ms, 50ms));
  // A click opens the page through the launcher, as every page the program opens.
  xdo::click(label.screen_center());
  EXPECT_TRUE(wait_until([&] { return dir.exists("commands.log") && dir.read("commands.log") == "open " + base + "/pages/message\r\n"; },
                         3000ms))
      << (dir.exists("commands.log") ? dir.read("commands.log") : "no command");
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

// "关闭霜岭欢迎页" (tt=1) shows checked unless the notice insists on its welcome window.
TEST(Notices, WelcomeSwitchHoldsUnlessTheNoticeInsists) {
  struct Case {
    const char* profile;  // nullptr: no service base
    const char* tt;
    bool checked;
  } const cases[] = {
      {nullptr, "1", true}, {nullptr, "0", false}, {"quiet", "1", true}, {"insist", "1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.profile ? c.profile : "no base") + " tt=" + c.tt);
    ProgramDir dir;
    std::string ini = std::string("[shuangling]\r\ntt=") + c.tt + "\r\n";
    if (c.profile) ini += service_settings(service_base(std::string(c.profile) + "~" + unique_tag()));
    dir.write("sl.ini", ini);
    App app = App::start(dir, 20000ms);
    EXPECT_EQ(app.control("选择框4").checked(), c.checked);
    app.close();
    EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  }

  // A click stores the switch for the next start and says so.
  ProgramDir dir;
  App app = App::start(dir);
  app.control("button_do_set").click();
  const Control box = app.control("选择框4");
  for (const char* stored : {"1", "0"}) {
    box.post_click();
    MsgBox saved = app.wait_message_box("霜岭软件提醒");
    EXPECT_EQ(saved.text, "已保存，您下次使用本软件时生效！");
    saved.press();
    EXPECT_EQ(dir.read("sl.ini"), std::string("[shuangling]\r\ntt=") + stored + "\r\n");
  }
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

TEST(Notices, WithoutANoticeTheLabelStaysEmptyAndStill) {
  ProgramDir dir;
  App app = App::start(dir);
  app.activate();
  const Control label = app.control("星期三");
  EXPECT_EQ(label.text(), "");
  // No blink timer: the label is never drawn red. (Its text is empty, so give it one to show.)
  label.set_text("静止");
  EXPECT_FALSE(wait_until([&] { return shows_red(label); }, 2500ms, 50ms));
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

}  // namespace

namespace {

// The welcome window: the corner it takes, the served picture in it, and the page a double-click
// opens (recorded by the launcher instead of a browser).
TEST(Notices, WelcomeWindowShowsThePictureInTheCornerAndADoubleClickOpensItsPage) {
  ProgramDir dir;
  const std::string base = service_base("quiet~" + unique_tag());
  dir.write("sl.ini", service_settings(base));
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", dir.file("commands.log").c_str());
  App app = App::start(dir, 20000ms);
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", nullptr);
  const HWND welcome = app.wait_window("霜岭软件 - 欢迎页");
  RECT r{};
  GetWindowRect(welcome, &r);
  EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSCREEN) - 260);
  EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) - 322);
  // The service's picture is a gradient over a constant blue of 160; the empty window is white.
  const Control picture = app.control_in(welcome, "欢迎/图片框1");
  const POINT centre = picture.screen_center();
  // The window may show before its first paint: the picture is awaited, then checked.
  auto pixel_now = [&] {
    HDC screen = GetDC(nullptr);
    const COLORREF p = GetPixel(screen, centre.x, centre.y);
    ReleaseDC(nullptr, screen);
    return p;
  };
  COLORREF pixel = pixel_now();
  wait_until([&] { return GetRValue(pixel = pixel_now()) < 200; }, 3000ms);
  EXPECT_NEAR(GetBValue(pixel), 160, 3) << std::hex << pixel;
  EXPECT_LT(GetRValue(pixel), 200) << std::hex << pixel;
  xdo::click(centre, 1, 2);
  EXPECT_TRUE(wait_until([&] { return dir.exists("commands.log") && dir.read("commands.log") == "open " + base + "/pages/welcome\r\n"; },
                         3000ms))
      << (dir.exists("commands.log") ? dir.read("commands.log") : "no command");
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

// The movie page opens only after the user agrees; the music page shows in the browser control of
// its own window (the default browser takes it only where that control cannot be had).
TEST(Notices, MovieAsksFirstAndMusicShowsTheNoticePage) {
  ProgramDir dir;
  const std::string base = service_base("quiet~" + unique_tag());
  dir.write("sl.ini", service_settings(base) + "[shuangling]\r\ntt=1\r\n");
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", dir.file("commands.log").c_str());
  App app = App::start(dir, 20000ms);
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", nullptr);
  const auto commands = [&] { return dir.exists("commands.log") ? dir.read("commands.log") : ""; };
  for (int answer : {IDNO, IDYES}) {
    app.control("button_do_movie").post_click();
    MsgBox ask = app.wait_message_box("温馨提示");
    EXPECT_EQ(ask.text, "是否打开视频资源网站？\r\n\r\n选择[是]按钮后，将会为您推荐来自第三方的资源网站（该网站由网络收集整理，与本软件无任何关系）");
    ask.press(answer);
    ASSERT_TRUE(wait_until([&] { return !IsWindow(ask.hwnd); }, 3000ms));
  }
  EXPECT_TRUE(wait_until([&] { return commands() == "open " + base + "/pages/movie\r\n"; }, 3000ms)) << commands();

  app.control("button_do_music").post_click();
  const HWND music = app.wait_window("Reduvuvuvu_rodov");
  HWND browser = nullptr;
  ASSERT_TRUE(wait_until([&] { return (browser = FindWindowExW(music, nullptr, L"AtlAxWin", nullptr)) != nullptr; }, 5000ms));
  EXPECT_EQ(window_text(browser), base + "/pages/music");
  const auto fits = [&] {
    RECT w{}, c{};
    GetWindowRect(music, &w);
    GetWindowRect(browser, &c);
    return c.right - c.left == w.right - w.left - 8 && c.bottom - c.top == w.bottom - w.top - 30;
  };
  EXPECT_TRUE(wait_until(fits, 2000ms));
  SetWindowPos(music, nullptr, 0, 0, 500, 360, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(wait_until(fits, 2000ms)) << "the control follows the window's size";
  EXPECT_EQ(commands(), "open " + base + "/pages/movie\r\n") << "no browser for the music page";
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

}  // namespace
