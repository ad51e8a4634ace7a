// The hotkey registry: identifier rules, dispatch by identifier, system refusal, and exact restoration
// of the window procedure.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "ui/hotkeys_win.h"

namespace {

// A window procedure is a free function and cannot reach the fixture, so it finds the running
// test's list through this pointer. While it is null, nothing is recorded.
std::vector<UINT>* g_seen = nullptr;

LRESULT CALLBACK plain_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_HOTKEY && g_seen) g_seen->push_back(static_cast<UINT>(wp));
  return DefWindowProcW(w, msg, wp, lp);
}

// The registry works on the first window; the second plays a rival that claims combinations
// straight from the system.
struct Registry : ::testing::Test {
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = plain_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SkHotkeyTest";
    // The class outlives the first test, so registering it again fails in the second. The result
    // is ignored because the windows can still be created from it.
    RegisterClassW(&wc);
    window = CreateWindowExW(0, L"SkHotkeyTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    other = CreateWindowExW(0, L"SkHotkeyTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window && other);
    g_seen = &seen;
  }
  void TearDown() override {
    // Cleared before the windows go, as the list it points to dies with the fixture.
    g_seen = nullptr;
    DestroyWindow(window);
    DestroyWindow(other);
  }
  HWND window = nullptr, other = nullptr;
  std::vector<UINT> seen;  // hotkey messages that reached the window's own procedure
};

TEST_F(Registry, DispatchesByIdentifierAndRestoresTheProcedure) {
  const LONG_PTR original = GetWindowLongPtrW(window, GWLP_WNDPROC);
  std::vector<int> calls;
  // Identifier 0 is refused, and F13 must stay free for the registration that follows.
  EXPECT_FALSE(sk::hotkeys::register_hotkey(window, 0, VK_F13, [](HWND, UINT, WPARAM, LPARAM) { return 0; }, 0));
  ASSERT_TRUE(sk::hotkeys::register_hotkey(window, 0, VK_F13, [&](HWND, UINT, WPARAM, LPARAM) { calls.push_back(1); return 11; }, 1));
  ASSERT_TRUE(sk::hotkeys::register_hotkey(window, MOD_ALT, VK_F14, [&](HWND, UINT, WPARAM, LPARAM) { calls.push_back(2); return 22; }, 2));
  EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), original);
  EXPECT_TRUE(GetPropW(window, L"HOTKEYLIST"));

  // Sending the message directly needs no key press and hands back the handler's own return value,
  // here 22.
  EXPECT_EQ(SendMessageW(window, WM_HOTKEY, 2, 0), 22);
  EXPECT_EQ(SendMessageW(window, WM_HOTKEY, 1, 0), 11);
  SendMessageW(window, WM_HOTKEY, 7, 0);  // no entry: the window's own procedure sees it
  EXPECT_EQ(calls, (std::vector<int>{2, 1}));
  EXPECT_EQ(seen, (std::vector<UINT>{7}));

  sk::hotkeys::unregister_hotkey(window, 99);  // unknown: nothing happens
  EXPECT_EQ(sk::hotkeys::count(window), 2);
  sk::hotkeys::unregister_hotkey(window, 1);
  EXPECT_EQ(sk::hotkeys::count(window), 1);
  // With the last entry gone, the original procedure and the window's property list must be as
  // they were before the first registration.
  sk::hotkeys::unregister_hotkey(window, 2);
  EXPECT_EQ(sk::hotkeys::count(window), 0);
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), original);
  EXPECT_FALSE(GetPropW(window, L"HOTKEYLIST"));
  SendMessageW(window, WM_HOTKEY, 1, 0);
  // Identifier 1 has no handler any more, so its message now lands in plain_proc behind the
  // earlier 7.
  EXPECT_EQ(seen, (std::vector<UINT>{7, 1}));
  // The combination is free again.
  EXPECT_TRUE(RegisterHotKey(other, 5, 0, VK_F13));
  // Hotkeys are held system-wide, so one left registered could make a later registration fail.
  UnregisterHotKey(other, 5);
}

TEST_F(Registry, SameIdentifierReplacesAndRefusalLeavesTableAlone) {
  int which = 0;
  ASSERT_TRUE(sk::hotkeys::register_hotkey(window, 0, VK_F15, [&](HWND, UINT, WPARAM, LPARAM) { which = 1; return 0; }, 3));
  // The same identifier with another key: F16 takes the place of F15, and the count stays at 1.
  ASSERT_TRUE(sk::hotkeys::register_hotkey(window, 0, VK_F16, [&](HWND, UINT, WPARAM, LPARAM) { which = 2; return 0; }, 3));
  EXPECT_EQ(sk::hotkeys::count(window), 1);
  SendMessageW(window, WM_HOTKEY, 3, 0);
  EXPECT_EQ(which, 2);
  EXPECT_TRUE(RegisterHotKey(other, 9, 0, VK_F15)) << "the replaced combination was released";
  // A combination another window holds is refused and adds nothing.
  EXPECT_FALSE(sk::hotkeys::register_hotkey(window, 0, VK_F15, [](HWND, UINT, WPARAM, LPARAM) { return 0; }, 4));
  EXPECT_EQ(sk::hotkeys::count(window), 1);
  UnregisterHotKey(other, 9);
  // The handler refers to the local variable above, so it is removed before the test returns.
  sk::hotkeys::unregister_hotkey(window, 3);
}

}  // namespace
