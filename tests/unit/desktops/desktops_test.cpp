/*
 * Checks the virtual desktops: which windows a switch hides, which it shows again, and how hidden
 * windows can be recovered after a crash. The engine acts on a Screen, here a fake list of windows
 * whose visibility the tests read back. On a switch it captures the visible windows for the
 * desktop being left, hides them and shows those of the target. A journal is told of the held
 * windows before each hide, and that text can be parsed back into handles. DesktopModule is tested
 * apart from this: it only decides log lines, hotkeys, captions and export names.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "desktops/desktops_engine.h"
#include "desktops/desktops_module.h"

namespace sk::desktops {
namespace {

using Ids = std::vector<WindowId>;

// Top-level windows in z-order; hide and show flip visibility as the system would, and are logged.
class FakeScreen : public Screen {
 public:
  // New windows go to the end of the list and start visible. An empty title is replaced, so id 91
  // opens as "w91"; this keeps such windows from matching the default exclusion, whose title is
  // empty.
  void open(WindowId id, std::string title = "", std::string cls = "App") {
    if (title.empty()) title = "w" + std::to_string(id);
    windows_.push_back({id, true, std::move(title), std::move(cls)});
  }
  void close_window(WindowId id) {
    // Removes the entry altogether, so the same id can be opened again to play a reused handle.
    std::erase_if(windows_, [&](const WindowInfo& w) { return w.id == id; });
  }
  void set_visible(WindowId id, bool on) {
    // Changes the flag in place, so hiding and showing never alters the order of the list; an
    // unknown id does nothing.
    for (WindowInfo& w : windows_)
      if (w.id == id) w.visible = on;
  }
  // Lists ids in window order, not in the order they were shown, which is why expected lists below
  // follow the order of opening.
  Ids visible() const {
    Ids out;
    for (const WindowInfo& w : windows_)
      if (w.visible) out.push_back(w.id);
    return out;
  }
  // Returned by value: the hides of a pass do not change the list its caller is walking.
  std::vector<WindowInfo> top_level_windows() override { return windows_; }
  void hide(WindowId id) override { set_visible(id, false); }
  void show(WindowId id) override {
    // Logged in call order even when the window was visible already, so a test can tell a repeated
    // show from no show.
    shown.push_back(id);
    set_visible(id, true);
  }
  Ids shown;

 private:
  std::vector<WindowInfo> windows_;
};

TEST(DesktopCapture, WhichWindowsAPassHides) {
  // Both texts are empty. The rule in the table is that a window is spared when its title equals
  // the excluded title and its class differs from the excluded class. An untitled window of class
  // "Untitled" is therefore spared by default, while a match in both still gets captured.
  const Exclusion none;
  struct Case {
    WindowInfo window;
    Exclusion exclusion;
    bool captured;
  } const cases[] = {
      {{1, true, "记事本", "Notepad"}, none, true},
      {{1, false, "记事本", "Notepad"}, none, false},                 // not visible
      {{1, true, "Program Manager", "Progman"}, none, false},         // the desktop shell
      {{1, true, "program manager", "Progman"}, none, true},          // case-sensitive
      {{1, true, "", "Shell_TrayWnd"}, {"x", ""}, false},             // the taskbar
      {{1, true, "任务栏", "Shell_TrayWnd"}, none, false},
      {{1, true, "", "Untitled"}, none, false},                       // empty title = empty exclusion
      {{1, true, "游戏", "GameWnd"}, {"游戏", "Other"}, false},       // excluded title, other class
      {{1, true, "游戏", "GameWnd"}, {"游戏", "GameWnd"}, true},      // both match: still captured
      {{1, true, "", "Untitled"}, {"游戏", ""}, true},                // exclusion moved elsewhere
  };
  for (const Case& c : cases)
    EXPECT_EQ(capturable(c.window, c.exclusion), c.captured) << c.window.title << "/" << c.window.class_name;
}

TEST(DesktopEngine, SwitchingAwayAndBackShowsExactlyTheDesktopsWindows) {
  FakeScreen screen;
  screen.open(10);
  screen.open(11);
  screen.open(12);
  screen.open(90, "Program Manager", "Progman");
  screen.open(91, "", "Shell_TrayWnd");
  Engine engine;

  // The visible windows are filed under desktop 1, the one being left, not under the target. The
  // shell and the taskbar are never captured and stay in view.
  engine.switch_to(2, screen);
  EXPECT_EQ(engine.current(), 2);
  EXPECT_EQ(engine.previous(), 1);
  EXPECT_EQ(engine.members(1), (Ids{10, 11, 12}));
  EXPECT_EQ(screen.visible(), (Ids{90, 91}));
  EXPECT_EQ(engine.held_hidden(), (Ids{10, 11, 12}));

  screen.open(20);  // opened on desktop 2
  // 20 was opened while desktop 2 was current, so leaving files it there; desktop 1's three
  // windows then come back and only 20 stays held.
  engine.switch_to(1, screen);
  EXPECT_EQ(engine.members(2), (Ids{20}));
  EXPECT_EQ(screen.visible(), (Ids{10, 11, 12, 90, 91}));
  EXPECT_EQ(engine.held_hidden(), (Ids{20}));
}

TEST(DesktopEngine, AWindowBelongsForLifeToTheDesktopItWasFirstCapturedOn) {
  FakeScreen screen;
  screen.open(10);
  Engine engine;
  engine.switch_to(3, screen);
  screen.open(30);           // opened while desktop 3 is current
  screen.set_visible(10, true);  // desktop 1's window shown again by its own application
  // The pass captures 30 for desktop 3 and hides all that is visible, then shows desktop 3's
  // members. Window 10 is already known as desktop 1's, so it is hidden again but neither moved
  // nor shown.
  engine.switch_to(3, screen);   // re-entering the current desktop runs the same steps
  EXPECT_EQ(engine.members(3), (Ids{30}));
  EXPECT_EQ(screen.visible(), (Ids{30}));
  engine.switch_to(4, screen);
  EXPECT_EQ(screen.visible(), Ids{});
  engine.switch_to(1, screen);
  EXPECT_EQ(screen.visible(), (Ids{10}));
  EXPECT_EQ(engine.members(1), (Ids{10}));
  EXPECT_EQ(engine.members(4), Ids{});

  // A handle the system reuses counts as the old window: it shows only with desktop 1.
  screen.close_window(10);
  screen.open(10, "新窗口");
  // The id is among those seen, so the new window is not filed anew and the list of seen ids does
  // not grow.
  engine.switch_to(2, screen);
  EXPECT_EQ(engine.members(2), Ids{});
  EXPECT_EQ(engine.seen(), (Ids{10, 30}));
}

TEST(DesktopEngine, CloseShowsEveryWindowEverHiddenAndKeepsTheDesktops) {
  FakeScreen screen;
  screen.open(10);
  Engine engine;
  engine.switch_to(2, screen);
  screen.open(20);
  engine.switch_to(3, screen);
  screen.open(30);
  engine.switch_to(4, screen);
  screen.open(40);  // never switched away from: captured by the close itself
  // Closing first runs a capture pass, which hides 40 as well, and then shows everything the
  // engine holds.
  engine.close(screen);
  EXPECT_EQ(screen.visible(), (Ids{10, 20, 30, 40}));
  EXPECT_EQ(engine.held_hidden(), Ids{});
  EXPECT_EQ(engine.current(), 4);
  // Window 40 enters the seen list through the close, but not the members of desktop 4.
  EXPECT_EQ(engine.members(4), Ids{});
  EXPECT_EQ(engine.seen(), (Ids{10, 20, 30, 40}));
}

TEST(DesktopEngine, CloseBeforeAnySwitchHidesAndShowsTheVisibleWindows) {
  FakeScreen screen;
  screen.open(10);
  screen.open(11);
  Engine engine;
  engine.close(screen);
  // Both windows end up visible either way, so only the log of shows proves that the close handled
  // them.
  EXPECT_EQ(screen.shown, (Ids{10, 11}));
  EXPECT_EQ(screen.visible(), (Ids{10, 11}));
}

TEST(DesktopEngine, TargetsOutsideOneToFourChangeNothing) {
  FakeScreen screen;
  screen.open(10);
  Engine engine;
  // A refused target must not even run the capture pass: the window stays visible and nothing is
  // marked as seen.
  for (int n : {0, 5, -1}) engine.switch_to(n, screen);
  EXPECT_EQ(engine.current(), 1);
  EXPECT_EQ(screen.visible(), (Ids{10}));
  EXPECT_TRUE(engine.seen().empty());
  EXPECT_TRUE(engine.members(0).empty());
  EXPECT_TRUE(engine.members(5).empty());
}

TEST(DesktopEngine, ExclusionSparesTheNamedWindow) {
  FakeScreen screen;
  screen.open(10, "霜岭挂机订阅版8.97", "Raduvoruza_RavAvu_rure");
  screen.open(11, "", "Untitled");
  Engine engine;
  // Replaces the default exclusion. Window 10 has the excluded title and a class that differs from
  // the empty one, so it is spared; 11 has another title and is captured.
  engine.set_exclusion("霜岭挂机订阅版8.97", "");
  engine.switch_to(2, screen);
  // Its class differs from the (empty) exclusion class; the untitled window is no longer spared.
  EXPECT_EQ(screen.visible(), (Ids{10}));
  EXPECT_EQ(engine.members(1), (Ids{11}));
}

TEST(DesktopRecovery, HandlesSurviveTheFileRoundTrip) {
  const Ids ids = {0x2A04C6, -12, 7};
  // Handles are written as signed decimal numbers, one per line: 0x2A04C6 becomes 2753734, and a
  // negative handle keeps its sign.
  EXPECT_EQ(recovery_text(ids), "2753734\r\n-12\r\n7\r\n");
  EXPECT_EQ(parse_recovery(recovery_text(ids)), ids);
  // Torn or foreign lines are skipped; duplicates and 0 dropped; LF-only line ends accepted.
  EXPECT_EQ(parse_recovery("5\r\nabc\r\n5\n0\r\n12x\r\n\r\n6"), (Ids{5, 6}));
  EXPECT_EQ(parse_recovery(""), Ids{});
}

TEST(DesktopRecovery, HeldHiddenIsWhatACrashWouldLeaveHidden) {
  FakeScreen screen;
  screen.open(10);
  Engine engine;
  engine.switch_to(2, screen);
  screen.open(20);
  engine.switch_to(3, screen);
  // Nothing restored: everything the engine hid is still hidden, and on record.
  Ids hidden = engine.held_hidden();
  // Sorted because the test is about which windows are held, not in what order.
  std::sort(hidden.begin(), hidden.end());
  EXPECT_EQ(hidden, (Ids{10, 20}));
  // Plays the next start after a crash: only the text survives, and showing each parsed handle
  // brings back the windows of both desktops.
  for (WindowId id : parse_recovery(recovery_text(engine.held_hidden()))) screen.show(id);
  EXPECT_EQ(screen.visible(), (Ids{10, 20}));
}

// Keeps every record, and checks at each hide that the window was already on record.
class CheckedJournal : public Journal {
 public:
  void record(const Ids& held) override { records.push_back(held); }
  std::vector<Ids> records;
};

class RecordedScreen : public FakeScreen {
 public:
  // Keeps a reference, so the journal must be declared before the screen and outlive it.
  explicit RecordedScreen(const CheckedJournal& journal) : journal_(journal) {}
  void hide(WindowId id) override {
    // Looks only at the latest record, and the id must be in it exactly once: a missing entry and
    // a doubled one both count as unrecorded. The check for an empty list comes first because
    // back() needs an element.
    const bool listed = !journal_.records.empty() && std::count(journal_.records.back().begin(),
                                                                journal_.records.back().end(), id) == 1;
    if (!listed) unrecorded_hides.push_back(id);
    // The window is hidden after the check, as the order of record and hide is what is being
    // tested.
    FakeScreen::hide(id);
  }
  Ids unrecorded_hides;

 private:
  const CheckedJournal& journal_;
};

TEST(DesktopRecovery, EveryHideIsOnRecordFirstAndTheRecordFollowsTheShows) {
  CheckedJournal journal;
  RecordedScreen screen(journal);
  screen.open(10);
  screen.open(11);
  Engine engine;
  // Set before the first switch, so that no hide happens without a journal.
  engine.set_journal(&journal);
  engine.switch_to(2, screen);
  EXPECT_EQ(journal.records.back(), (Ids{10, 11}));
  screen.open(20);
  engine.switch_to(1, screen);
  // After the switch the shown windows 10 and 11 have left the record; keeping them would make a
  // recovery show windows that were never lost.
  EXPECT_EQ(journal.records.back(), (Ids{20}));
  screen.open(12);  // desktop 1 gains a window; closing captures it and shows everything
  engine.switch_to(3, screen);
  // The record keeps the order of first capture: 12 was opened after 20 had been captured, so it
  // comes last although 10 and 11 were hidden in the same pass.
  EXPECT_EQ(journal.records.back(), (Ids{10, 11, 20, 12}));
  engine.close(screen);
  // The last record is empty, so a start after an orderly close finds nothing to recover.
  EXPECT_EQ(journal.records.back(), Ids{});
  EXPECT_EQ(screen.unrecorded_hides, Ids{});
  EXPECT_EQ(screen.visible(), (Ids{10, 11, 20, 12}));
}

TEST(DesktopModule, LibraryIsWrittenWhenMissingOrDifferent) {
  // No library at all, different bytes and an empty one all call for a write; only identical
  // content is left alone.
  EXPECT_TRUE(library_needs_write(std::nullopt, "MZimage"));
  EXPECT_TRUE(library_needs_write(std::string_view("MZold"), "MZimage"));
  EXPECT_TRUE(library_needs_write(std::string_view(""), "MZimage"));
  EXPECT_FALSE(library_needs_write(std::string_view("MZimage"), "MZimage"));
}

TEST(DesktopModule, LoadOutcomesDecideLogLineAndAvailability) {
  DesktopModule kept;
  // An empty result means nothing had to be written: there is no log line, yet the module is
  // available.
  EXPECT_EQ(kept.loaded(std::nullopt), std::nullopt);
  EXPECT_TRUE(kept.available());

  DesktopModule written;
  EXPECT_EQ(written.loaded(true), kLoadedLine);
  EXPECT_TRUE(written.available());
  EXPECT_EQ(written.hotkeys("0").size(), 4u);

  DesktopModule failed;
  EXPECT_EQ(failed.loaded(false), kLoadFailedLine);
  EXPECT_FALSE(failed.available());
  // After a failed load each request comes back empty, so callers have no hotkey to register and
  // no export to call. The captions are still there for the menu.
  EXPECT_TRUE(failed.hotkeys("0").empty());
  EXPECT_EQ(failed.switch_to(2), std::nullopt);
  EXPECT_EQ(failed.exit_call(), std::nullopt);
  EXPECT_EQ(failed.captions()[1], "虚拟桌面2");

  // Written, but it would not bind at its first use: the failure line once, then nothing works.
  DesktopModule unbound;
  unbound.loaded(true);
  EXPECT_EQ(unbound.bind_failed(), kLoadFailedLine);
  // The second report returns nothing, which keeps the failure line from being logged again.
  EXPECT_EQ(unbound.bind_failed(), std::nullopt);
  EXPECT_FALSE(unbound.available());
  EXPECT_EQ(unbound.switch_to(1), std::nullopt);
  EXPECT_EQ(unbound.exit_call(), std::nullopt);
}

TEST(DesktopModule, HotkeysAreAltDigitsUnlessSwitchedOff) {
  DesktopModule module;
  module.loaded(std::nullopt);
  const std::vector<Hotkey> keys = module.hotkeys("0");
  ASSERT_EQ(keys.size(), 4u);
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].modifiers, kModAlt);
    // The key codes of the digits equal their ASCII characters, so '1' + i gives keys 1 to 4 for
    // desktops 1 to 4.
    EXPECT_EQ(keys[i].key, static_cast<uint32_t>('1' + i));
    EXPECT_EQ(keys[i].desktop, static_cast<int>(i) + 1);
    // An id must lead back to its desktop, as a hotkey message is matched by id; 0 means the id
    // belongs to someone else.
    EXPECT_EQ(DesktopModule::desktop_of_hotkey(keys[i].id), keys[i].desktop);
  }
  // Apart from the runners' identifiers 1..3, their variants from 0x100 and the recorder's 3699.
  for (int other : {0, 1, 2, 3, 0x100, 3699}) EXPECT_EQ(DesktopModule::desktop_of_hotkey(other), 0) << other;
  // Only "1" switches them off.
  EXPECT_TRUE(module.hotkeys("1").empty());
  // The comparison is exact: " 1" with a space and "true" leave the hotkeys on.
  for (std::string_view v : {"", "0", "2", " 1", "true"}) EXPECT_EQ(module.hotkeys(v).size(), 4u) << v;
}

TEST(DesktopModule, SwitchMarksTheMenuCaptionAndNamesTheExport) {
  DesktopModule module;
  module.loaded(std::nullopt);
  // Before the first switch no caption carries the star, not even that of desktop 1.
  EXPECT_EQ(module.captions(), (std::array<std::string, 4>{"原始桌面1", "虚拟桌面2", "虚拟桌面3", "虚拟桌面4"}));
  // The call moves the star and returns the name of the library function to call; it does not
  // switch any windows itself.
  EXPECT_EQ(module.switch_to(3), "VirtualDesktopNum3");
  EXPECT_EQ(module.captions(), (std::array<std::string, 4>{"原始桌面1", "虚拟桌面2", "虚拟桌面3 *", "虚拟桌面4"}));
  EXPECT_EQ(module.switch_to(1), "VirtualDesktopNum1");
  EXPECT_EQ(module.captions(), (std::array<std::string, 4>{"原始桌面1 *", "虚拟桌面2", "虚拟桌面3", "虚拟桌面4"}));
  // A refused number leaves the star where it was, on desktop 1.
  EXPECT_EQ(module.switch_to(5), std::nullopt);
  EXPECT_EQ(module.marked(), 1);
  EXPECT_EQ(module.exit_call(), "CloseVirtualDesktop");
}

TEST(DesktopModule, SwitchOffBoxWritesTheSettingAndSaysItWaitsForTheNextStart) {
  EXPECT_EQ(hotkeys_off_value(true), "1");
  EXPECT_EQ(hotkeys_off_value(false), "0");
  // What the box writes must be read back with the same meaning, so the two functions have to
  // change together.
  EXPECT_TRUE(hotkeys_off(hotkeys_off_value(true)));
  EXPECT_FALSE(hotkeys_off(hotkeys_off_value(false)));
  EXPECT_EQ(hotkeys_off_saved(),
            (Message{"已保存，您下次使用本软件时生效！", "霜岭软件提醒", MessageIcon::Information}));
}

}  // namespace
}  // namespace sk::desktops
