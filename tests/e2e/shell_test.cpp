// The application shell on the real exe: start-up state from an empty or a hand-written program
// directory, the status log's first lines, the single-instance refusal, settings written in place,
// the pages, and the ways out.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "driver.h"

using namespace e2e;

namespace {

const std::string kTitle = "霜岭挂机订阅版8.97";
const std::string kModuleALoaded = "[霜岭]载入_模块A：成功\r\n";
const std::string kModuleAFailed =
    "[霜岭]载入_模块A：失败（\r\n当键鼠类型设置为2驱动模式将不可用，可到官方网站下载补丁修复）\r\n\r\n";

TEST(Shell, EmptyDirectoryStartsWithDefaultsAndWritesNoSettingsFile) {
  ProgramDir dir;
  App app = App::start(dir);
  EXPECT_EQ(app.control("编辑框_鼠标类型").text(), "2");
  EXPECT_EQ(app.control("编辑框_键盘类型").text(), "2");
  EXPECT_TRUE(app.control("单选框_扩展中心").checked());
  EXPECT_FALSE(app.control("单选框_已下载扩展").checked());
  EXPECT_TRUE(app.control("超级列表框_共享插件").shown());
  EXPECT_FALSE(app.control("超级列表框_已下载扩展").shown());
  EXPECT_FALSE(app.control("选择框_守护进程").checked());
  EXPECT_EQ(app.control("编辑框_守护进程名称").text(), "");
  EXPECT_FALSE(app.message_box().has_value());

  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  EXPECT_FALSE(dir.exists("sl.ini"));
}

TEST(Shell, StatusLogStartsWithTitleSyncModuleAndSystemLines) {
  ProgramDir dir;
  App app = App::start(dir);
  const std::string log = app.control("debug").text();
  const std::string head = "\r\n" + kTitle + " " + "同步 0\r\n" + kModuleALoaded;
  ASSERT_EQ(log.substr(0, head.size()), head) << "whole log:\n" << log;

  // The virtual-desktop module reports between the module line and the system line when it writes
  // its library; either of its two lines, exactly, or nothing.
  std::string rest = log.substr(head.size());
  for (const std::string module_b : {"[霜岭]载入_模块B：成功\r\n", "[霜岭]载入_模块B：失败（\r\n虚拟桌面功能将无法工作）\r\n\r\n"}) {
    if (rest.starts_with(module_b)) rest.erase(0, module_b.size());
  }
  const auto end = rest.find("\r\n");
  ASSERT_NE(end, std::string::npos) << "no system line in:\n" << log;
  const std::string system = rest.substr(0, end);
  // Name and edition, the bitness, and a service pack only when there is one.
  EXPECT_TRUE(std::regex_match(system, std::regex(R"(\S.* x(86|64)( \(.{3,}\))?)"))) << "system line: " << system;

  EXPECT_FALSE(app.control("警告标签").shown());
}

// The component cannot be written to the temporary directory (a directory stands at its path): the
// failure lines and the warning label, and the program carries on.
TEST(Shell, EnhancedComponentThatCannotBeWrittenShowsTheWarning) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  const std::filesystem::path component = std::filesystem::path(temp) / L"SlateInput.dll";
  std::error_code ec;
  std::filesystem::remove(component, ec);
  ASSERT_TRUE(std::filesystem::create_directory(component, ec)) << ec.message();
  struct Cleanup {
    std::filesystem::path p;
    ~Cleanup() {
      std::error_code e;
      std::filesystem::remove(p, e);
    }
  } cleanup{component};

  ProgramDir dir;
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", dir.file("commands.log").c_str());
  App app = App::start(dir);
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", nullptr);
  const std::string log = app.control("debug").text();
  const std::string head = "\r\n" + kTitle + " " + "同步 0\r\n" + kModuleAFailed;
  EXPECT_EQ(log.substr(0, head.size()), head) << "whole log:\n" << log;
  const Control warning = app.control("警告标签");
  EXPECT_TRUE(warning.shown());
  EXPECT_EQ(warning.text(), "运行出错!您需要到霜岭挂机官网下载修复补丁!");
  // A click leads to the fix page of the product's site (the setting's default here).
  app.activate();
  xdo::click(warning.screen_center());
  EXPECT_TRUE(wait_until([&] { return dir.exists("commands.log"); }, 3000ms));
  EXPECT_EQ(dir.exists("commands.log") ? dir.read("commands.log") : "", "open https://slatekeeper.example.org/?get=fix\r\n");
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

TEST(Shell, CaptionTitleAndTheSideBarSelectingEachPage) {
  ProgramDir dir;
  App app = App::start(dir);
  EXPECT_EQ(app.window().text(), kTitle);
  EXPECT_EQ(app.control("print_ver").text(), kTitle);

  const Control tab = app.control("选择夹1");
  EXPECT_EQ(tab.tab_titles(),
            (std::vector<std::string>{"挂机", "进程", "预留", "设置", "连点", "连按", "编程", "帮助", "应用", "定时"}));
  // Page 0 last, so that every click moves away from the page shown before it.
  const std::pair<const char*, int> side_bar[] = {
      {"button_do_skp", 1},      {"button_do_reserve", 2}, {"button_do_set", 3},   {"button_do_liandian", 4},
      {"button_do_lianan", 5},   {"button_do_code", 6},    {"图形按钮5", 7},        {"button_do_store", 8},
      {"button_do_plan", 9},     {"button_do_guaji", 0}};
  for (const auto& [button, page] : side_bar) {
    app.control(button).click();
    EXPECT_EQ(tab.tab_selection(), page) << button;
  }
}

TEST(Shell, SecondCopyIsRefusedAndLeavesTheRunningCopyAlone) {
  ProgramDir dir;
  App first = App::start(dir);
  Target target = Target::start(dir);
  target.activate();
  ASSERT_TRUE(is_above(target.hwnd(), first.main_window()));

  App second = App::launch(dir);
  const MsgBox box = second.wait_message_box("友情提醒:");
  EXPECT_EQ(box.text, "抱歉，当前软件还在运行中，请勿重复运行。请稍后重试！");
  EXPECT_EQ(top_level_windows(second.pid(), L"#32770").size(), 1u);
  EXPECT_TRUE(top_level_windows(second.pid(), kMainWindowClass).empty());
  box.press(IDOK);
  EXPECT_EQ(second.wait_exit(), std::optional<DWORD>(0));

  EXPECT_TRUE(first.running());
  EXPECT_TRUE(wait_until([&] { return foreground_window() == target.hwnd(); }, 2000ms))
      << "the window in front before the second copy is no longer the foreground window";
  EXPECT_TRUE(is_above(target.hwnd(), first.main_window())) << "the running copy was raised";
  EXPECT_FALSE(first.message_box().has_value());
}

// A hand-written GBK file: the guard fields show it, and changing the mouse type rewrites exactly
// one line of it.
struct SettingsCase {
  const char* fixture;
  const char* keyboard_shown;
  std::string_view before;  // the bytes the change touches ...
  std::string_view after;   // ... and what they become
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.fixture; }

class ShellSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ShellSettings, GbkFileIsReadAndTheChangedKeyIsWrittenInPlace) {
  const SettingsCase& c = GetParam();
  const std::string original = test_data(std::string("e2e/") + c.fixture);
  ProgramDir dir;
  dir.write("sl.ini", original);
  App app = App::start(dir);
  EXPECT_EQ(app.control("编辑框_守护进程名称").text(), "游戏客户端.exe");
  EXPECT_TRUE(app.control("选择框_守护进程").checked());
  EXPECT_EQ(app.control("编辑框_键盘类型").text(), c.keyboard_shown);
  const Control mouse = app.control("编辑框_鼠标类型");
  EXPECT_EQ(mouse.text(), "2") << "mouse_type of another section was read";

  mouse.set_text("1");
  std::string expected = original;
  ASSERT_NE(expected.find(c.before), std::string::npos);
  expected.replace(expected.find(c.before), c.before.size(), c.after);
  EXPECT_EQ(dir.read("sl.ini"), expected);
  EXPECT_FALSE(app.message_box().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellSettings,
    ::testing::Values(
        // No mouse_type in [Config]: the key is added at the end of that section.
        SettingsCase{"sl_guard.ini", "2", "\r\n[skin]\r\n", "\r\nmouse_type=1\r\n[skin]\r\n"},
        // mouse_type=2 in [Config]: that line's value changes where it stands.
        SettingsCase{"sl_guard_mouse.ini", "1", "\r\nmouse_type=2\r\nguard", "\r\nmouse_type=1\r\nguard"}),
    [](const auto& info) { return info.index == 0 ? std::string("KeyAdded") : std::string("KeyReplaced"); });

struct ExitCase {
  const char* name;
  void (*leave)(const App&);
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class ShellExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ShellExit, EndsTheProcessWithCodeZero) {
  ProgramDir dir;
  App app = App::start(dir);
  GetParam().leave(app);
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellExit,
    ::testing::Values(ExitCase{"CloseMessage", [](const App& app) { app.close(); }},
                      ExitCase{"ExitImageButton", [](const App& app) { app.control("图形按钮4").post_click(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
