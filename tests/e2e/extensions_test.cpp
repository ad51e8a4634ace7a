// The extension centre against the local test service: the shared list read from the notice, a
// "run" extension fetched, confirmed under the address it came from, written and started through
// the recorded launcher, one redirected elsewhere refused before anything is written, and the
// downloaded list in pattern order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../common/files.h"
#include "../common/service.h"
#include "driver.h"
#include "service_log.h"
#include "support/wide_win.h"

using namespace e2e;
using sk::test::service_base;

namespace {

const std::string kHintTitle = "霜岭软件提示";
const std::string kConfirmTitle = "霜岭软件温馨提示";

// Double-clicks the first row of a list view (just under its header).
void double_click_first_row(const Control& list) {
  list.select_list_row(0);
  const RECT r = list.screen_rect();
  xdo::click({r.left + 60, r.top + 30}, 1, 2);
}

std::string command_log(const ProgramDir& dir) {
  return dir.exists("commands.log") ? dir.read("commands.log") : std::string();
}

// The launcher records instead of starting; set before the app starts, cleared after.
struct CommandLog {
  explicit CommandLog(const ProgramDir& dir) {
    SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", dir.file("commands.log").c_str());
  }
  ~CommandLog() { SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", nullptr); }
};

TEST(Extensions, SharedListFromTheNoticeThenARunExtensionConfirmedDownloadedAndStarted) {
  ProgramDir dir;
  dir.write("sl.ini", "[service]\r\nbase=" + service_base("quiet") + "\r\nnotice_key=" +
                          std::string(sk::test::kServiceNoticeKey) + "\r\n");
  CommandLog log(dir);
  App app = App::start(dir, 20000ms);
  app.control("button_do_store").click();
  const Control list = app.control("超级列表框_共享插件");
  ASSERT_TRUE(wait_until([&] { return list.list_count() == 4; }, 3000ms)) << list.list_count();
  EXPECT_EQ(list.list_column_title(2), "扩展（网络共享）");
  const struct {
    const char* type;
    const char* name;
    const char* mode;
  } rows[] = {{"run", "sk_marker.exe", "@start_1"}, {"run", "tool.bat", ""}, {"down", "说明书", ""}, {"browser", "主页", "@start_0"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.list_cell(i, 0), std::to_string(i + 1));
    EXPECT_EQ(list.list_cell(i, 1), rows[i].type);
    EXPECT_EQ(list.list_cell(i, 2), rows[i].name);
    EXPECT_FALSE(list.list_cell(i, 3).starts_with("http")) << "the address stays scrambled in the list";
    EXPECT_EQ(list.list_cell(i, 4), rows[i].mode);
  }

  // First use: a box names the file and where it comes from; nothing is written before Yes.
  const std::filesystem::path plugin = dir.path() / L"plugin";
  const std::string exe = sk::narrow((plugin / L"sk_marker.exe").wstring());
  double_click_first_row(list);
  const MsgBox ask = app.wait_message_box(kConfirmTitle);
  EXPECT_NE(ask.text.find("sk_marker.exe"), std::string::npos) << ask.text;
  EXPECT_NE(ask.text.find(service_base("quiet") + "/files/sk_marker.exe"), std::string::npos) << ask.text;
  EXPECT_FALSE(std::filesystem::exists(plugin / L"sk_marker.exe"));
  ask.press(IDYES);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(ask.hwnd); }, 3000ms));  // a closing box cannot be read
  const MsgBox done = app.wait_message_box(kHintTitle, 15000ms);
  EXPECT_EQ(done.text, "下载成功！");
  done.press(IDOK);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(done.hwnd); }, 3000ms));
  ASSERT_TRUE(wait_until([&] { return command_log(dir) == "open " + exe + "\r\n"; }, 3000ms)) << command_log(dir);
  EXPECT_EQ(read_bytes(plugin / L"sk_marker.exe"), "MZ extension placeholder\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(plugin), {}), 1) << "a temporary file was left";
  EXPECT_TRUE(list.enabled());

  // Second use: the file is there, so it starts at once, with no box and no new download.
  double_click_first_row(list);
  ASSERT_TRUE(wait_until([&] { return command_log(dir) == "open " + exe + "\r\nopen " + exe + "\r\n"; }, 3000ms))
      << command_log(dir);
  EXPECT_FALSE(app.message_box().has_value());

  // The downloaded list: .exe before .bat before .py, whatever the names; other files not at all.
  for (const char* name : {"a.bat", "b.py", "c.exe", "readme.txt"}) sk::test::spit(plugin / name, "x");
  app.control("单选框_已下载扩展").click();
  const Control local = app.control("超级列表框_已下载扩展");
  EXPECT_TRUE(local.shown());
  EXPECT_FALSE(list.shown());
  ASSERT_EQ(local.list_count(), 4);
  std::vector<std::string> exes = {local.list_cell(0, 1), local.list_cell(1, 1)};
  std::sort(exes.begin(), exes.end());
  EXPECT_EQ(exes, (std::vector<std::string>{"c.exe", "sk_marker.exe"}));
  EXPECT_EQ(local.list_cell(2, 1), "a.bat");
  EXPECT_EQ(local.list_cell(3, 1), "b.py");
  EXPECT_EQ(local.list_cell(3, 0), "4");
  EXPECT_NE(dir.read("sl.ini").find("view=local"), std::string::npos);
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

std::string settings_for(const std::string& base) {
  return "[service]\r\nbase=" + service_base(base) + "\r\nnotice_key=" + std::string(sk::test::kServiceNoticeKey) + "\r\n";
}

// Opens the extension page and double-clicks the run extension (the first row).
void use_run_extension(App& app) {
  app.control("button_do_store").click();
  const Control list = app.control("超级列表框_共享插件");
  ASSERT_TRUE(wait_until([&] { return list.list_count() == 4; }, 3000ms)) << list.list_count();
  double_click_first_row(list);
}

// The run extension's address redirects to another origin (localhost for 127.0.0.1), or to plain
// http elsewhere: refused, naming where it led, before any byte is written, and nothing is asked
// there or started.
TEST(Extensions, ARunExtensionRedirectedElsewhereIsRefusedBeforeAnythingIsWritten) {
  for (const std::string profile : {"redirectother", "redirectplain"}) {
    SCOPED_TRACE(profile);
    const std::string tag = unique_tag();
    ProgramDir dir;
    dir.write("sl.ini", settings_for(profile + "~" + tag));
    CommandLog log(dir);
    App app = App::start(dir, 20000ms);
    use_run_extension(app);
    const MsgBox refused = app.wait_message_box(kHintTitle, 15000ms);
    EXPECT_TRUE(refused.text.starts_with("扩展“sk_marker.exe”的下载地址把下载转到了别处")) << refused.text;
    const std::string target = profile == "redirectother" ? "http://localhost:" + sk::test::service_port("SK_SERVICE_PORT") + "/"
                                                          : "http://198.51.100.7/evil.bat";
    EXPECT_NE(refused.text.find("→ " + target), std::string::npos) << refused.text;
    EXPECT_FALSE(app.message_box(kConfirmTitle).has_value()) << "no question for a refused download";
    const std::filesystem::path plugin = dir.path() / L"plugin";
    EXPECT_TRUE(!std::filesystem::exists(plugin) || std::filesystem::is_empty(plugin)) << "something was written";
    for (const auto& r : requests_tagged(tag))
      EXPECT_EQ(r["path"].get<std::string>().find("/files/"), std::string::npos) << "the redirect was followed: " << r["path"];
    refused.press();
    ASSERT_TRUE(wait_until([&] { return !IsWindow(refused.hwnd); }, 3000ms));
    EXPECT_EQ(command_log(dir), "");
    app.close();
    EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  }
}

// A redirect within the address's own origin is followed, and the question names where it led.
TEST(Extensions, ARedirectWithinTheOriginIsFollowedAndTheQuestionNamesItsEnd) {
  const std::string tag = unique_tag();
  ProgramDir dir;
  dir.write("sl.ini", settings_for("redirectsame~" + tag));
  CommandLog log(dir);
  App app = App::start(dir, 20000ms);
  use_run_extension(app);
  const MsgBox ask = app.wait_message_box(kConfirmTitle, 15000ms);
  EXPECT_NE(ask.text.find("来源：" + service_base("redirectsame~" + tag) + "/files/sk_marker.exe\r\n"), std::string::npos)
      << ask.text;
  EXPECT_EQ(ask.text.find("/redirect/"), std::string::npos) << ask.text;
  ask.press(IDYES);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(ask.hwnd); }, 3000ms));
  const MsgBox done = app.wait_message_box(kHintTitle, 15000ms);
  EXPECT_EQ(done.text, "下载成功！");
  done.press(IDOK);
  const std::string exe = sk::narrow((dir.path() / L"plugin" / L"sk_marker.exe").wstring());
  ASSERT_TRUE(wait_until([&] { return command_log(dir) == "open " + exe + "\r\n"; }, 3000ms)) << command_log(dir);
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

// No recorder this time: the run extension is a real program of ours (the input target, which opens
// its window when started bare), downloaded and started by the shell in the extension directory.
TEST(Extensions, ARunExtensionReallyStartsFromTheExtensionDirectory) {
  const std::string tag = unique_tag();
  const std::string program = read_bytes(SK_TARGET_EXE);
  put_service_file("quiet~" + tag, "marker-" + tag + ".exe", program);
  ASSERT_EQ(FindWindowW(nullptr, L"SK Target"), nullptr) << "a target window is open already";

  ProgramDir dir;
  dir.write("sl.ini", "[service]\r\nbase=" + service_base("quiet~" + tag) + "\r\nnotice_key=" +
                          std::string(sk::test::kServiceNoticeKey) + "\r\n");
  App app = App::start(dir, 20000ms);
  app.control("button_do_store").click();
  const Control list = app.control("超级列表框_共享插件");
  ASSERT_TRUE(wait_until([&] { return list.list_count() == 4; }, 3000ms));
  double_click_first_row(list);
  app.wait_message_box(kConfirmTitle).press(IDYES);
  const MsgBox done = app.wait_message_box(kHintTitle, 15000ms);
  EXPECT_EQ(done.text, "下载成功！");
  done.press(IDOK);
  HWND started = nullptr;
  ASSERT_TRUE(wait_until([&] { return (started = FindWindowW(nullptr, L"SK Target")) != nullptr; }, 10000ms));
  EXPECT_EQ(read_bytes(dir.path() / L"plugin" / L"sk_marker.exe"), program);
  DWORD pid = 0;
  GetWindowThreadProcessId(started, &pid);
  HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
  ASSERT_NE(p, nullptr);
  wchar_t image[MAX_PATH * 2];
  DWORD size = MAX_PATH * 2;
  EXPECT_TRUE(QueryFullProcessImageNameW(p, 0, image, &size));
  const std::filesystem::path expected = dir.path() / L"plugin" / L"sk_marker.exe";
  EXPECT_EQ(lstrcmpiW(image, expected.c_str()), 0) << sk::narrow(image);
  TerminateProcess(p, 0);
  CloseHandle(p);
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

}  // namespace
