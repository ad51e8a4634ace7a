// Check boxes and radio buttons made transparent on windows of our own: which controls are treated,
// that a second application changes nothing more, the hot state from BCN_HOTITEMCHANGE, and that a
// treated control paints what its parent paints beneath it.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "ui/transparent_win.h"

namespace {

constexpr COLORREF kBeneath = RGB(10, 200, 30);

// The parent paints one flat colour: what a transparent control must show around its text.
LRESULT CALLBACK parent_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(w, &r);
    HBRUSH b = CreateSolidBrush(kBeneath);
    FillRect(reinterpret_cast<HDC>(wp), &r, b);
    DeleteObject(b);
    return 1;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

struct Transparent : ::testing::Test {
  void SetUp() override {
    WNDCLASSW c{};
    c.lpfnWndProc = parent_proc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"SkTransparentParent";
    RegisterClassW(&c);
    parent = CreateWindowExW(0, c.lpszClassName, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 300, 200,
                             nullptr, nullptr, c.hInstance, nullptr);
    ASSERT_TRUE(parent);
  }
  void TearDown() override { DestroyWindow(parent); }
  HWND child(const wchar_t* cls, DWORD style, int y) {
    return CreateWindowExW(0, cls, L"  ", WS_CHILD | WS_VISIBLE | style, 10, y, 200, 20, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }
  HWND parent = nullptr;
};

TEST_F(Transparent, TreatsTextsCheckBoxesAndRadiosOnceAndLeavesTheRest) {
  HWND check = child(L"Button", BS_AUTOCHECKBOX, 10);
  HWND radio = child(L"Button", BS_AUTORADIOBUTTON, 40);
  HWND push = child(L"Button", BS_PUSHBUTTON, 70);
  HWND like = child(L"Button", BS_AUTOCHECKBOX | BS_PUSHLIKE, 100);
  HWND group = child(L"Button", BS_GROUPBOX, 130);
  EXPECT_TRUE(sk::make_transparent(check));
  EXPECT_TRUE(sk::make_transparent(radio));
  EXPECT_FALSE(sk::make_transparent(push));
  EXPECT_FALSE(sk::make_transparent(like));
  EXPECT_FALSE(sk::make_transparent(group));
  EXPECT_FALSE(sk::make_transparent(nullptr));

  // Applied twice: the same procedure, and the original still underneath it.
  const LONG_PTR proc = GetWindowLongPtrW(check, GWLP_WNDPROC);
  HANDLE previous = GetPropW(check, L"VudarEvuvIrozoziProc");
  EXPECT_TRUE(sk::make_transparent(check));
  EXPECT_EQ(GetWindowLongPtrW(check, GWLP_WNDPROC), proc);
  EXPECT_EQ(GetPropW(check, L"VudarEvuvIrozoziProc"), previous);
  EXPECT_TRUE(GetWindowLongW(check, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  EXPECT_FALSE(GetWindowLongW(parent, GWL_STYLE) & WS_CLIPCHILDREN);
  // Clicks still check the box through the original procedure.
  SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  // Destroyed: the control gives its procedure back.
  DestroyWindow(check);
}

TEST_F(Transparent, HotStateFollowsTheNotificationAndPaintingShowsWhatLiesBeneath) {
  HWND check = child(L"Button", BS_AUTOCHECKBOX, 10);
  ASSERT_TRUE(sk::make_transparent(check));
  NMBCHOTITEM hot{};
  hot.hdr = {check, 0, static_cast<UINT>(BCN_HOTITEMCHANGE)};
  hot.dwFlags = HICF_ENTERING;
  EXPECT_TRUE(sk::transparent_hot_item(hot.hdr));
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetPropW(check, L"VudarEvuvIrozozi_HOTITEM")), 1u);
  hot.dwFlags = HICF_LEAVING;
  EXPECT_TRUE(sk::transparent_hot_item(hot.hdr));
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetPropW(check, L"VudarEvuvIrozozi_HOTITEM")), 0u);
  HWND plain = child(L"Button", BS_AUTOCHECKBOX, 40);
  hot.hdr.hwndFrom = plain;
  EXPECT_FALSE(sk::transparent_hot_item(hot.hdr)) << "an untreated button is not ours";

  // Painted into a picture of its own: far from the glyph and the text, the parent's colour.
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 20);
  HGDIOBJ old = SelectObject(mem, bmp);
  SendMessageW(check, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
  EXPECT_EQ(GetPixel(mem, 190, 10), kBeneath);
  EXPECT_EQ(GetPixel(mem, 100, 2), kBeneath);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

}  // namespace
