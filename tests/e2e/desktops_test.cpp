// The virtual desktops on the real exe: the engine library it writes beside itself, Alt+1..4 over
// titled windows of other processes, the switch-off box, a combination another program holds, the
// restore at exit, and the windows a killed run left hidden, shown again by the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "desktops/desktops_engine.h"
#include "desktops/desktops_module.h"

using namespace e2e;

namespace {

namespace fs = std::filesystem;
namespace desk = sk::desktops;

const std::string kLoaded(desk::kLoadedLine);
const std::string kLoadFailed(desk::kLoadFailedLine);
const std::string kConflict(desk::kHotkeyConflictLine);

fs::path recovery_file() {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  return fs::path(temp) / std::string(desk::kRecoveryFile);
}

bool all_shown(const std::vector<HWND>& windows, bool shown) {
  for (HWND w : windows)
    if ((IsWindowVisible(w) != FALSE) != shown) return false;
  return true;
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Three titled windows of another program, side by side where the main window does not cover them.
struct Desktops : ::testing::Test {
  void SetUp() override {
    std::error_code ec;
    fs::remove(recovery_file(), ec);
  }
  void open_three() {
    const char* titles[] = {"桌面甲", "桌面乙", "桌面丙"};
    for (int i = 0; i < 3; ++i) {
      targets.push_back(Target::start(dir, {RECT{20 + 150 * i, 40, 140, 100}, false, titles[i]}));
      three.push_back(targets.back().hwnd());
    }
  }
  HWND open_one(const char* title) {
    targets.push_back(Target::start(dir, {RECT{20, 700, 140, 100}, false, title}));
    return targets.back().hwnd();
  }
  void press(const char* keys, const std::vector<HWND>& hidden, const std::vector<HWND>& shown) {
    const auto settled = [&] { return all_shown(hidden, false) && all_shown(shown, true); };
    xdo::key(keys);
    // Switching to the desktop in use changes nothing, so a press that Xvfb dropped while the focus
    // moved (nothing at all changed after 2 s) may be repeated without hiding a fault.
    if (!wait_until(settled, 2000ms) && all_shown(hidden, true)) xdo::key(keys);
    ASSERT_TRUE(wait_until(settled, 5000ms)) << keys << ": the windows did not settle as expected";
  }

  ProgramDir dir;
  std::vector<Target> targets;
  std::vector<HWND> three;
};

TEST_F(Desktops, AltTwoHidesEveryWindowAndAltOneShowsExactlyThoseAgain) {
  open_three();
  App app = App::start(dir);
  const HWND main = app.main_window();
  press("alt+2", {three[0], three[1], three[2], main}, {});
  // On record while hidden: a crash now would not lose them.
  const auto recorded = desk::parse_recovery(read_bytes(recovery_file()));
  for (HWND w : three)
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), reinterpret_cast<intptr_t>(w)), recorded.end());

  const HWND fourth = open_one("桌面丁");  // opened on desktop 2
  press("alt+1", {fourth}, {three[0], three[1], three[2], main});
  press("alt+2", {three[0], three[1], three[2], main}, {fourth});
  press("alt+1", {fourth}, {three[0], three[1], three[2], main});
  app.close();
  ASSERT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  EXPECT_TRUE(wait_until([&] { return IsWindowVisible(fourth); })) << "the exit left a window hidden";
  EXPECT_FALSE(fs::exists(recovery_file()));
}

TEST_F(Desktops, ExitOnDesktopFourShowsEveryWindowAgain) {
  open_three();
  App app = App::start(dir);
  press("alt+2", three, {});
  const HWND second = open_one("桌面二");
  press("alt+3", {second}, {});
  const HWND third = open_one("桌面三");
  press("alt+4", {third}, {});
  app.close();  // the main window is hidden too; the exit runs all the same
  ASSERT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  std::vector<HWND> every = three;
  every.insert(every.end(), {second, third});
  EXPECT_TRUE(wait_until([&] { return all_shown(every, true); }));
  EXPECT_FALSE(fs::exists(recovery_file()));
}

TEST_F(Desktops, WindowsAKilledRunLeftHiddenReappearAtTheNextStart) {
  open_three();
  {
    App app = App::start(dir);
    press("alt+2", three, {});
    app.process().kill();  // TerminateProcess: no exit sequence runs
  }
  Sleep(300);
  EXPECT_TRUE(all_shown(three, false)) << "nothing but the next start may show them";
  ASSERT_TRUE(fs::exists(recovery_file()));

  App again = App::start(dir);
  EXPECT_TRUE(wait_until([&] { return all_shown(three, true); })) << "the next start left them hidden";
  EXPECT_FALSE(fs::exists(recovery_file()));
  // This run starts on desktop 1 with nothing hidden.
  press("alt+2", three, {});
  press("alt+1", {}, three);
  again.close();
  EXPECT_EQ(again.wait_exit(), std::optional<DWORD>(0));
}

// The library beside the exe: written when missing or different (and logged), kept as it is when it
// holds the carried bytes (nothing logged), and a place that cannot be written turns the desktops off.
struct Library {
  const char* name;
  enum Existing { None, Built, Older, SameSize, Directory } existing;
  std::string line;  // the module B line expected, "" for none
};

void PrintTo(const Library& c, std::ostream* out) { *out << c.name; }

class DesktopLibrary : public ::testing::TestWithParam<Library> {};

TEST_P(DesktopLibrary, IsWrittenWhenMissingOrDifferentAndReportedOnlyThen) {
  const Library& c = GetParam();
  const std::string built = read_bytes(fs::path(SK_DESKTOP_ENGINE_DLL));
  ProgramDir dir;
  const std::string name(desk::kLibraryFile);
  const fs::path file = dir.file(name);
  switch (c.existing) {
    case Library::None: break;
    case Library::Built: dir.write(name, built); break;
    case Library::Older: dir.write(name, "MZ an older engine"); break;
    case Library::SameSize: dir.write(name, std::string(built.size(), 'x')); break;
    case Library::Directory: fs::create_directory(file); break;
  }
  const auto before = c.existing == Library::Built ? std::optional(fs::last_write_time(file)) : std::nullopt;
  Target target = Target::start(dir, {RECT{20, 40, 140, 100}, false, "桌面甲"});

  App app = App::start(dir);
  const std::string log = app.control("debug").text();
  if (c.line.empty()) {
    EXPECT_EQ(log.find("模块B"), std::string::npos) << log;
  } else {
    EXPECT_EQ(count_of(log, c.line), 1u) << log;
  }
  EXPECT_EQ(log.find(kConflict), std::string::npos) << log;

  xdo::key("alt+2");
  if (c.existing == Library::Directory) {
    Sleep(500);
    EXPECT_TRUE(IsWindowVisible(target.hwnd())) << "no desktop hotkeys without the library";
    EXPECT_TRUE(fs::is_directory(file));
  } else {
    EXPECT_TRUE(wait_until([&] { return !IsWindowVisible(target.hwnd()); })) << "Alt+2 did not switch";
    EXPECT_EQ(read_bytes(file), built);
    if (before) {
      EXPECT_EQ(fs::last_write_time(file), *before) << "our own library was rewritten";
    }
  }
  app.close();
  ASSERT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  EXPECT_TRUE(wait_until([&] { return IsWindowVisible(target.hwnd()); }));
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopLibrary,
                         ::testing::Values(Library{"Missing", Library::None, kLoaded},
                                           Library{"Ours", Library::Built, ""},
                                           Library{"Older", Library::Older, kLoaded},
                                           Library{"SameSizeOtherBytes", Library::SameSize, kLoaded},
                                           Library{"DirectoryInTheWay", Library::Directory, kLoadFailed}),
                         [](const auto& info) { return std::string(info.param.name); });

// The library is bound at the first switch: gone by then, the failure line appears once and the
// desktops stay off for the run.
TEST_F(Desktops, ALibraryGoneBeforeTheFirstSwitchTurnsTheDesktopsOff) {
  open_three();
  App app = App::start(dir);
  ASSERT_TRUE(fs::remove(dir.file(std::string(desk::kLibraryFile))));
  xdo::key("alt+2");
  ASSERT_TRUE(wait_until([&] { return count_of(app.control("debug").text(), kLoadFailed) == 1; }))
      << app.control("debug").text();
  xdo::key("alt+3");
  app.sync();
  Sleep(300);
  EXPECT_TRUE(all_shown(three, true));
  EXPECT_EQ(count_of(app.control("debug").text(), kLoadFailed), 1u);
  EXPECT_FALSE(dir.exists(std::string(desk::kLibraryFile)));
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

TEST_F(Desktops, SwitchedOffHotkeysLeaveAltDigitsAloneAndTheBoxSaysSo) {
  dir.write("sl.ini", "[config]\r\nxnkjj=1\r\n");
  open_three();
  App app = App::start(dir);
  EXPECT_TRUE(app.control("选择框9").checked());
  xdo::key("alt+2");
  Sleep(500);
  EXPECT_TRUE(all_shown(three, true)) << "Alt+2 switched although the hotkeys are off";

  // Unchecking writes the setting and says it counts from the next start.
  app.control("button_do_set").click();
  const Control box = app.control("选择框9");
  box.post_click();
  MsgBox saved = app.wait_message_box("霜岭软件提醒");
  EXPECT_EQ(saved.text, "已保存，您下次使用本软件时生效！");
  saved.press();
  EXPECT_FALSE(box.checked());
  EXPECT_EQ(dir.read("sl.ini"), "[config]\r\nxnkjj=0\r\n");
  xdo::key("alt+2");
  Sleep(500);
  EXPECT_TRUE(all_shown(three, true)) << "the setting took effect before the next start";
  app.close();
  ASSERT_EQ(app.wait_exit(), std::optional<DWORD>(0));

  App next = App::start(dir);
  EXPECT_FALSE(next.control("选择框9").checked());
  press("alt+2", three, {});
  press("alt+1", {}, three);
  next.close();
  EXPECT_EQ(next.wait_exit(), std::optional<DWORD>(0));
}

TEST_F(Desktops, ACombinationAnotherProgramHoldsIsLoggedOnceAndTheOthersWork) {
  targets.push_back(Target::start(dir, {RECT{20, 700, 140, 100}, false, "占用", '3'}));
  const auto held = only(targets.back().events(), {"hotkey"});
  ASSERT_EQ(held.size(), 1u);
  ASSERT_EQ(held[0].at("ok"), 1) << "the target could not take Alt+3";
  const HWND holder = targets.back().hwnd();
  open_three();
  App app = App::start(dir);
  const std::string log = app.control("debug").text();
  EXPECT_EQ(count_of(log, kConflict), 1u) << log;
  press("alt+2", {three[0], three[1], three[2], holder}, {});
  press("alt+1", {}, {three[0], three[1], three[2], holder});
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

}  // namespace
