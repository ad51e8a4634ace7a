// The driver proved on programs we control: sk_target.exe (keys, mouse, controls, message boxes), the
// Linux side (xdotool, shell) and program directories. If these fail, the SlateKeeper tests cannot
// be trusted either.
#include <gtest/gtest.h>

#include "../target/sk_target.h"
#include "driver.h"

using namespace e2e;

namespace {

// "kind:vk" for key messages, "kind:code" for characters: order-sensitive and readable on failure.
std::vector<std::string> key_trace(const std::vector<Event>& events) {
  std::vector<std::string> out;
  // A "vk" field wins when an event has one; otherwise "code" is read. An event with neither would
  // make at() throw. A typed "a" therefore traces as keydown:65, char:97, keyup:65.
  for (const auto& e : only(events, {"keydown", "keyup", "syskeydown", "syskeyup", "char", "syschar"}))
    out.push_back(e.kind + ":" + std::to_string(e.has("vk") ? e.at("vk") : e.at("code")));
  return out;
}

// The tests compare this count with >= in their waits, because several events can be logged
// between two polls and an exact count could be stepped over.
size_t count_kind(const std::vector<Event>& events, std::string_view kind) {
  return only(events, {kind}).size();
}

POINT client_to_screen(HWND hwnd, POINT p) {
  ClientToScreen(hwnd, &p);
  return p;
}

}  // namespace

TEST(TargetLog, ParsesCompleteLinesAndLeavesAPartialLastLine) {
  // Four lines but only three newlines: "keyu" is unfinished and gives no event, hence the size of
  // 3 below. Read as it stands, it would be an event of a kind that does not exist.
  const auto events = TargetLog::parse(
      "10 ready hwnd=5 fg=1\n"
      "25 keydown vk=36 scan=71 ext=1 repeat=1 prev=0 up=0\n"
      "30 focus\n"
      "31 keyu");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, "ready");
  EXPECT_EQ(events[1].t_us, 25);
  EXPECT_EQ(events[1].at("vk"), 36);
  EXPECT_EQ(events[1].at("ext"), 1);
  // "focus" is a complete line without fields. has() lets a caller ask first; at() throws, so a
  // missing field cannot pass for a logged 0.
  EXPECT_FALSE(events[2].has("vk"));
  EXPECT_THROW(events[2].at("vk"), std::runtime_error);
  // This line is complete, so its unreadable time is an error and is not skipped like the partial
  // line above.
  EXPECT_THROW(TargetLog::parse("x keydown\n"), std::runtime_error);
}

TEST(Driver, RunsLinuxCommandsWithTheirStatusOutputAndQuoting) {
  const auto plain = run_unix("printf 'a b'; exit 3");
  EXPECT_EQ(plain.status, 3);
  EXPECT_EQ(plain.output, "a b");
  // After C++ unescaping this holds a single quote, double quotes, backslashes, a dollar name and
  // non-ASCII text. printf gets it through %s, which leaves backslashes in the argument alone, so
  // any difference comes from the quoting or the transport.
  const std::string awkward = "it's \"quoted\" \\ $HOME \\\" 中文";
  EXPECT_EQ(run_unix("printf %s " + sh_quote(awkward)).output, awkward);
}

TEST(Driver, ProgramDirHoldsExactBytesUnderUnicodeNames) {
  ProgramDir dir;
  // The escaped bytes are not valid UTF-8, so any text conversion on the way would alter them, as
  // newline translation would the \r\n. The local name hides e2e::gbk in this test.
  const std::string gbk = "[Config]\r\nguard_process=\xD3\xCE\xCF\xB7.exe\r\n";
  dir.write("设置.ini", gbk);
  EXPECT_TRUE(dir.exists("设置.ini"));
  EXPECT_EQ(dir.read("设置.ini"), gbk);
  EXPECT_FALSE(dir.exists("sl.ini"));
  // Reading through cat checks the path mapping and the stored bytes without relying on
  // dir.read().
  EXPECT_EQ(run_unix("cat " + sh_quote(unix_path(dir.file("设置.ini")))).output, gbk);
}

TEST(Driver, XdotoolKeysReachTheForegroundTargetInOrder) {
  ProgramDir dir;
  Target target = Target::start(dir);
  target.activate();
  const long long before = qpc_us();
  xdo::key("a shift+b Home");  // xdotool releases a combination's keys in the order it pressed them
  const long long after = qpc_us();
  // Four releases are due: a, Shift, b and Home. Home's is the last message of the sequence, so
  // the trace is complete once it is logged.
  const auto events = target.wait_events([](const auto& ev) { return count_kind(ev, "keyup") >= 4; });
  EXPECT_EQ(key_trace(events), (std::vector<std::string>{"keydown:65", "char:97", "keyup:65", "keydown:16",
                                                         "keydown:66", "char:66", "keyup:16", "keyup:66",
                                                         "keydown:36", "keyup:36"}));
  // The last keydown is Home. It shares scan code 0x47 with 7 on the numeric keypad; only the
  // extended flag tells them apart.
  const auto home = only(events, {"keydown"}).back();
  EXPECT_EQ(home.at("ext"), 1);
  EXPECT_EQ(home.at("scan"), 0x47);
  // Starting from `before` makes the first comparison a lower bound on the whole sequence; later
  // ones accept equal stamps, as two events may fall in one microsecond.
  long long last = before;
  for (const auto& e : only(events, {"keydown", "keyup", "char"})) {
    EXPECT_GE(e.t_us, last) << "timestamps share the driver's clock and never go back";
    last = e.t_us;
  }
  EXPECT_LE(last, after);
}

TEST(Driver, AltCombinationsArriveAsSystemKeysAndDoNotEnterMenuMode) {
  ProgramDir dir;
  Target target = Target::start(dir);
  target.activate();
  // The plain c is the probe for menu mode: a menu opened by Alt would take it. With Alt down, x
  // gives a syschar, so the first "char" the wait sees belongs to c.
  xdo::key("alt+x c");
  const auto events = target.wait_events([](const auto& ev) { return !only(ev, {"char"}).empty(); });
  EXPECT_EQ(key_trace(events), (std::vector<std::string>{"syskeydown:18", "syskeydown:88", "syschar:120",
                                                         "keyup:18", "keyup:88", "keydown:67", "char:99",
                                                         "keyup:67"}));
}

TEST(Driver, TypedTextArrivesAsCharacters) {
  ProgramDir dir;
  Target target = Target::start(dir);
  target.activate();
  xdo::type("Hi 1!");
  const auto events = target.wait_events([](const auto& ev) { return count_kind(ev, "char") >= 5; });
  std::string typed;
  for (const auto& e : only(events, {"char"})) typed += static_cast<char>(e.at("code"));
  EXPECT_EQ(typed, "Hi 1!");
}

TEST(Driver, MouseButtonsAndWheelArriveAtTheirClientAndScreenPositions) {
  ProgramDir dir;
  Target target = Target::start(dir, {.rect = RECT{200, 150, 400, 300}});
  target.activate();
  // The rect above places the window, at x 200 to 600 and y 150 to 450, not its client area. The
  // point is converted so that a frame or caption does not shift the expected 40,50.
  const POINT at = client_to_screen(target.hwnd(), {40, 50});
  xdo::click(at, 1);
  // X numbers the buttons 1 left, 2 middle, 3 right, so the order 1, 3, 2 gives ldown, rdown,
  // mdown in the log.
  xdo::click(at, 3);
  xdo::click(at, 2);
  xdo::click(at, 4);
  xdo::click(at, 5);
  const auto events = target.wait_events([](const auto& ev) { return count_kind(ev, "wheel") >= 2; });
  const auto buttons = only(events, {"ldown", "lup", "rdown", "rup", "mdown", "mup", "wheel"});
  std::vector<std::string> kinds;
  for (const auto& e : buttons) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"ldown", "lup", "rdown", "rup", "mdown", "mup", "wheel", "wheel"}));
  // WM_MOUSEWHEEL carries screen coordinates, while button messages carry client ones. Checking
  // both pairs on each event catches a mix-up of the two.
  for (const auto& e : buttons) {
    EXPECT_EQ(e.at("sx"), at.x) << e.kind;
    EXPECT_EQ(e.at("sy"), at.y) << e.kind;
    EXPECT_EQ(e.at("x"), 40) << e.kind;
    EXPECT_EQ(e.at("y"), 50) << e.kind;
  }
  // Six button events come first, so 6 and 7 are the wheel turns: button 4 is one notch up (+120),
  // button 5 one notch down (-120).
  EXPECT_EQ(buttons[6].at("delta"), 120);
  EXPECT_EQ(buttons[7].at("delta"), -120);
}

TEST(Driver, DoubleClickArrivesAsDoubleClickMessage) {
  ProgramDir dir;
  Target target = Target::start(dir);
  target.activate();
  xdo::click(client_to_screen(target.hwnd(), {60, 60}), 1, 2);
  // The second press arrives as "ldbl" in place of a second "ldown", so only the releases can be
  // counted to two.
  const auto events = target.wait_events([](const auto& ev) { return count_kind(ev, "lup") >= 2; });
  std::vector<std::string> kinds;
  for (const auto& e : only(events, {"ldown", "lup", "ldbl"})) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"ldown", "lup", "ldbl", "lup"}));
}

TEST(Driver, ReadsAndDrivesTheControlsOfAnotherProcess) {
  ProgramDir dir;
  Target target = Target::start(dir, {.controls = true});
  auto control = [&](int id) { return Control(find_descendant(target.hwnd(), id), "target " + std::to_string(id)); };
  EXPECT_EQ(Control(target.hwnd()).text(), "SK Target");

  const Control tab = control(sk_target::kTab);
  EXPECT_EQ(tab.tab_titles(), (std::vector<std::string>{"一", "二", "三"}));
  // Selections count from 0, so 1 is the second tab, "二".
  EXPECT_EQ(tab.tab_selection(), 1);

  const Control list = control(sk_target::kList);
  ASSERT_EQ(list.list_count(), 2);
  ASSERT_EQ(list.list_column_count(), 2);
  EXPECT_EQ(list.list_column_title(0), "名称");
  EXPECT_EQ(list.list_column_title(1), "值");
  EXPECT_EQ(list.list_cell(0, 0), "甲");
  EXPECT_EQ(list.list_cell(0, 1), "1");
  EXPECT_EQ(list.list_cell(1, 0), "乙");
  EXPECT_EQ(list.list_cell(1, 1), "二二");

  const Control combo = control(sk_target::kCombo);
  EXPECT_EQ(combo.combo_items(), (std::vector<std::string>{"左键单击", "右键单击"}));
  EXPECT_EQ(combo.combo_selection(), 0);
  combo.select_combo(1);
  EXPECT_EQ(combo.combo_selection(), 1);

  const Control check = control(sk_target::kCheck);
  EXPECT_FALSE(check.checked());
  check.click();
  EXPECT_TRUE(check.checked());

  const Control edit = control(sk_target::kEdit);
  EXPECT_EQ(edit.text(), "初始");
  edit.set_text("改变了 text");
  EXPECT_EQ(edit.text(), "改变了 text");

  EXPECT_TRUE(list.visible());
  // A hidden control is still found by its ID, but fails both shown() and visible(); a disabled
  // one stays shown and fails only enabled().
  EXPECT_FALSE(control(sk_target::kHidden).shown());
  EXPECT_FALSE(control(sk_target::kHidden).visible());
  EXPECT_TRUE(control(sk_target::kDisabled).shown());
  EXPECT_FALSE(control(sk_target::kDisabled).enabled());
  EXPECT_TRUE(control(sk_target::kCheck).enabled());
  EXPECT_EQ(find_descendant(target.hwnd(), 4242), nullptr);

  // The synchronous calls returned after the handlers ran: the notifications are already logged.
  std::vector<std::string> commands;
  for (const auto& e : only(target.events(), {"command"}))
    commands.push_back(std::to_string(e.at("id")) + "/" + std::to_string(e.at("code")));
  // The list follows the order of the driving calls above, so a new call that notifies the parent
  // belongs here too. One set_text gives two entries, since an edit control sends EN_UPDATE before
  // EN_CHANGE.
  EXPECT_EQ(commands, (std::vector<std::string>{
                          std::to_string(sk_target::kCombo) + "/" + std::to_string(CBN_SELCHANGE),
                          std::to_string(sk_target::kCheck) + "/" + std::to_string(BN_CLICKED),
                          std::to_string(sk_target::kEdit) + "/" + std::to_string(EN_UPDATE),
                          std::to_string(sk_target::kEdit) + "/" + std::to_string(EN_CHANGE)}));
}

TEST(Driver, FindsReadsAndAnswersMessageBoxesOfAnotherProcess) {
  Process proc = Target::show_box("提示:", "第一行\n第二行");
  const MsgBox box = wait_message_box(proc.pid(), "提示:");
  EXPECT_EQ(box.text, "第一行\n第二行");
  // find_message_box looks without waiting. The box is already known to be open, so an empty
  // result here can only come from the title.
  EXPECT_FALSE(find_message_box(proc.pid(), "别的标题").has_value());
  EXPECT_TRUE(proc.running());
  box.press(IDOK);
  // A time-out gives an empty optional, which never equals IDOK, so this checks both that the
  // process ended and which button it reported.
  EXPECT_EQ(proc.wait_exit(5000ms), std::optional<DWORD>(IDOK));
  // Without a title any dialog box of the process would match, so none may be left.
  EXPECT_FALSE(find_message_box(proc.pid()).has_value());
}

TEST(Driver, ATargetComesToTheFrontAndActivatingAnotherSendsTheKeysThere) {
  ProgramDir dir;
  Target back = Target::start(dir, {.rect = RECT{50, 50, 300, 200}});
  Target front = Target::start(dir, {.rect = RECT{400, 300, 300, 200}});
  // No activate() comes before this: starting the second target must be enough to bring it to the
  // front.
  EXPECT_EQ(foreground_window(), front.hwnd());
  EXPECT_TRUE(is_above(front.hwnd(), back.hwnd()));

  back.activate();
  EXPECT_TRUE(is_above(back.hwnd(), front.hwnd()));
  xdo::key("z");
  // The wait on `back` must come first. Until the key has arrived there, an empty log in `front`
  // would prove nothing, as z might still be on its way.
  back.wait_events([](const auto& ev) { return count_kind(ev, "keyup") >= 1; });
  EXPECT_TRUE(only(front.events(), {"keydown", "keyup"}).empty());
}
