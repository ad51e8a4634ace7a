/*
 * Finds visible top-level windows by class and title, maps their client points to the screen and
 * posts mouse-button messages to them. A window travels between calls as a number holding its HWND
 * and no other state is kept, so the methods given one test it again with IsWindow. A click passes
 * through screen coordinates: the client point is mapped to the screen, the deepest child there is
 * found, and the point is mapped back into that child.
 */
#include "playback/windows_win.h"

#include <string>

#include "support/wide_win.h"

namespace sk::playback {
namespace {

HWND as_hwnd(uint64_t window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }

// Handed to match through the LPARAM; found stays null when no window fits.
struct Search {
  std::wstring window_class, title;
  HWND found = nullptr;
};

// TRUE moves on to the next window and FALSE ends the enumeration, so the first match wins.
BOOL CALLBACK match(HWND hwnd, LPARAM lp) {
  auto& s = *reinterpret_cast<Search*>(lp);
  if (!IsWindowVisible(hwnd)) return TRUE;
  if (!s.window_class.empty()) {
    wchar_t name[257];
    const int n = GetClassNameW(hwnd, name, 257);
    if (n <= 0 || s.window_class != std::wstring_view(name, static_cast<size_t>(n))) return TRUE;
  }
  if (!s.title.empty()) {
    // GetWindowTextW reads a top-level window's own text without sending it a message, so a hung
    // window cannot hold the run.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    // The reported length may exceed the real one, so the string is cut to what was copied, which
    // also drops the terminator.
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    if (text.find(s.title) == std::wstring::npos) return TRUE;
  }
  s.found = hwnd;
  return FALSE;
}

}  // namespace

uint64_t SystemWindows::find(std::string_view window_class, std::string_view title) {
  Search s{widen(window_class), widen(title)};
  // The call returns after the last callback, so pointing at the local s is sound. Its result is
  // ignored because a match also makes it FALSE.
  EnumWindows(&match, reinterpret_cast<LPARAM>(&s));  // top-level windows, topmost first
  return reinterpret_cast<uintptr_t>(s.found);
}

bool SystemWindows::alive(uint64_t window) {
  const HWND h = as_hwnd(window);
  return IsWindow(h) && IsWindowVisible(h);
}

std::optional<ScreenPoint> SystemWindows::to_screen(uint64_t window, int x, int y) {
  const HWND h = as_hwnd(window);
  POINT p{x, y};
  if (!IsWindow(h) || !ClientToScreen(h, &p)) return std::nullopt;
  return ScreenPoint{p.x, p.y};
}

HWND deepest_child_at(HWND window, POINT at) {
  HWND target = window;
  for (;;) {
    // Starts again from the screen point at each level, as every child has its own client origin.
    POINT p = at;
    ScreenToClient(target, &p);
    const HWND child = ChildWindowFromPointEx(target, p, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (!child || child == target) return target;
    target = child;
  }
}

bool SystemWindows::post_click(uint64_t window, int x, int y, int button, int action) {
  const HWND h = as_hwnd(window);
  POINT at{x, y};
  if (!IsWindow(h) || !ClientToScreen(h, &at)) return false;
  const HWND target = deepest_child_at(h, at);
  POINT p = at;
  ScreenToClient(target, &p);
  struct Messages {
    UINT down, up, dbl;
    WPARAM held;
  };
  static constexpr Messages kButtons[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON},
                                          {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON},
                                          {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON}};
  // Buttons 1 to 3 use entries 0 to 2; another number, such as 0 or 7, is taken as left.
  const Messages& m = kButtons[button >= 1 && button <= 3 ? button - 1 : 0];
  // Each coordinate is packed as a signed 16-bit word, so -5 travels as 0xFFFB and reads back as
  // -5.
  const LPARAM where = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y)));
  auto post = [&](UINT msg, WPARAM keys) { return PostMessageW(target, msg, keys, where) != FALSE; };
  // The sequence a real click gives the window: a double click's second press arrives as the
  // double-click message.
  switch (action) {
    case 2: return post(m.down, m.held) && post(m.up, 0) && post(m.dbl, m.held) && post(m.up, 0);
    case 3: return post(m.down, m.held);
    case 4: return post(m.up, 0);
    default: return post(m.down, m.held) && post(m.up, 0);
  }
}

}  // namespace sk::playback
