// The window tools' Windows side on windows of our own: which window the picker's gathering of
// siblings picks, what a drag of the picker writes (and what an interrupted drag or a stray release
// does not), and fading through the program's style keeper, also of a window layered on its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "tools/window_ops_win.h"
#include "tools/window_picker_win.h"

namespace {

using sk::tools::window_id;

void pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

std::string text_of(HWND w) {
  wchar_t buf[64];
  const int n = GetWindowTextW(w, buf, 64);
  return std::string(buf, buf + n);  // digits only
}

POINT centre_of(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

struct ToolsFixture : ::testing::Test {
  void SetUp() override {
    host = make(WS_EX_TOOLWINDOW, L"STATIC", WS_POPUP | WS_VISIBLE | SS_NOTIFY, {200, 200, 400, 300}, nullptr);
    ASSERT_TRUE(host);
  }
  void TearDown() override { DestroyWindow(host); }

  static HWND make(DWORD ex, const wchar_t* cls, DWORD style, RECT r, HWND parent) {
    HWND w = CreateWindowExW(ex, cls, L"", style, r.left, r.top, r.right, r.bottom, parent, nullptr, nullptr, nullptr);
    pump();
    return w;
  }
  HWND child(const wchar_t* cls, DWORD style, RECT r) { return make(0, cls, WS_CHILD | style, r, host); }

  HWND host = nullptr;
};

// A large button stacked above smaller ones: the system finds the large one, the picker the smallest
// visible sibling under the pointer.
TEST_F(ToolsFixture, PickerTakesTheSmallestVisibleSiblingUnderThePointer) {
  const HWND big = child(L"BUTTON", WS_VISIBLE, {10, 10, 300, 200});
  const HWND small = child(L"BUTTON", WS_VISIBLE, {40, 40, 60, 40});
  const HWND smaller_hidden = child(L"BUTTON", 0, {150, 40, 30, 30});
  const HWND beside = child(L"BUTTON", WS_VISIBLE, {40, 120, 60, 40});  // smaller, not under the pointer
  SetWindowPos(big, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  pump();
  const POINT in_small = centre_of(small);
  ASSERT_EQ(WindowFromPoint(in_small), big);  // the walk is what finds it

  POINT on_host{390, 290};
  ClientToScreen(host, &on_host);
  const std::pair<POINT, HWND> cases[] = {
      {in_small, small},
      {centre_of(smaller_hidden), big},
      {POINT{centre_of(beside).x + 150, centre_of(beside).y}, big},
      {on_host, host},  // a top-level window is the answer itself
  };
  for (const auto& [point, expected] : cases)
    EXPECT_EQ(sk::tools::window_at({point.x, point.y}), window_id(expected)) << point.x << "," << point.y;
}

TEST_F(ToolsFixture, PickerWritesTheHandleOfTheReleasePointAndNothingWithoutACompleteDrag) {
  // The box sits right of the window picked, so the release lies left of it (negative x).
  const HWND box = make(WS_EX_TOOLWINDOW, L"STATIC", WS_POPUP | WS_VISIBLE | SS_NOTIFY, {700, 200, 32, 32}, nullptr);
  const HWND edit = make(WS_EX_TOOLWINDOW, L"EDIT", WS_POPUP | WS_VISIBLE, {700, 260, 120, 24}, nullptr);
  sk::tools::WindowPicker picker;
  picker.attach(box, edit);
  POINT target = centre_of(host);
  ScreenToClient(box, &target);
  const LPARAM at_target = MAKELPARAM(target.x, target.y);
  ASSERT_LT(target.x, 0);

  // A release without a press on the box.
  SendMessageW(box, WM_LBUTTONUP, 0, at_target);
  EXPECT_EQ(text_of(edit), "");

  // Pressed, then the capture is taken away: the drag ends and picks nothing.
  SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(picker.picking());
  EXPECT_EQ(GetCapture(), box);
  SetCapture(host);
  EXPECT_FALSE(picker.picking());
  SendMessageW(box, WM_LBUTTONUP, 0, at_target);
  EXPECT_EQ(text_of(edit), "");
  ReleaseCapture();

  SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(box, WM_LBUTTONUP, 0, at_target);
  EXPECT_FALSE(picker.picking());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(text_of(edit), std::to_string(window_id(host)));
  DestroyWindow(edit);
  DestroyWindow(box);
}

// "恢复正常" gives back exactly the style the window had before it was first faded; a window that
// was layered on its own is left opaque, its own attributes being gone.
TEST_F(ToolsFixture, FadingKeepsTheOwnStyleAndRestoreGivesItBack) {
  struct Case {
    DWORD ex;
    std::optional<BYTE> own_alpha;
  };
  const Case cases[] = {{WS_EX_TOOLWINDOW | WS_EX_TOPMOST, std::nullopt}, {WS_EX_TOOLWINDOW | WS_EX_LAYERED, 200}};
  for (const Case& c : cases) {
    const HWND w = make(c.ex, L"STATIC", WS_POPUP | WS_VISIBLE, {100, 600, 100, 80}, nullptr);
    if (c.own_alpha) SetLayeredWindowAttributes(w, 0, *c.own_alpha, LWA_ALPHA);
    const LONG_PTR original = GetWindowLongPtrW(w, GWL_EXSTYLE);
    const auto id = window_id(w);

    sk::tools::make_translucent(id, 100);
    sk::tools::make_translucent(id, 60);  // the second fade keeps the first original
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_EXSTYLE), original | WS_EX_LAYERED) << std::hex << c.ex;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(w, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 60);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));

    sk::tools::restore_window_style(id);
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_EXSTYLE), original) << std::hex << c.ex;
    if (c.own_alpha) {
      ASSERT_TRUE(GetLayeredWindowAttributes(w, nullptr, &alpha, &flags));
      EXPECT_EQ(alpha, 255);
    }
    // Restored once, it counts as untouched: a second restore changes nothing.
    SetWindowLongPtrW(w, GWL_EXSTYLE, original | WS_EX_CLIENTEDGE);
    sk::tools::restore_window_style(id);
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_EXSTYLE), original | WS_EX_CLIENTEDGE);
    DestroyWindow(w);
  }
}

}  // namespace
