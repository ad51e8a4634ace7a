#include "tools/window_ops_win.h"

#include <shellapi.h>

#include <vector>

#include "tools/picker.h"
#include "tools/transparency.h"

namespace sk::tools {
namespace {

// Lives as long as the program, so "恢复正常" works after the control window was closed and reopened.
StyleKeeper& style_keeper() {
  static StyleKeeper keeper;
  return keeper;
}

// A window's handle that no longer names a window is dropped from the keeper: the handle may name
// some other window next time.
HWND live_window(WindowId id) {
  HWND h = window_handle(id);
  if (id == 0 || !IsWindow(h)) {
    style_keeper().forget(id);
    return nullptr;
  }
  return h;
}

WindowInfo info_of(HWND h) {
  WindowInfo info;
  info.id = window_id(h);
  // A top-level window's GetParent is its owner; only a child control has siblings to compare.
  if (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) info.parent = window_id(GetAncestor(h, GA_PARENT));
  info.visible = IsWindowVisible(h) != FALSE;
  info.rect = window_rect(h).value_or(WindowRect{});
  return info;
}

// z-order can change while we walk it; a window that keeps being re-inserted must not keep us here.
constexpr size_t kMaxSiblings = 65536;

}  // namespace

std::optional<WindowRect> window_rect(HWND h) {
  RECT r;
  if (!GetWindowRect(h, &r)) return std::nullopt;
  return WindowRect::from({r.left, r.top, r.right, r.bottom});
}

void move_window(HWND h, Point at) {
  const WindowRect r = window_rect(h).value_or(WindowRect{});
  MoveWindow(h, at.x, at.y, r.width, r.height, TRUE);
}

Size screen_size() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

int32_t taskbar_thickness() {
  APPBARDATA bar{};
  bar.cbSize = sizeof bar;
  if (!SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) bar.rc = RECT{};
  DISPLAY_DEVICEW device{};
  device.cb = sizeof device;
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  if (!EnumDisplayDevicesW(nullptr, 0, &device, 0) ||
      !EnumDisplaySettingsW(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode))
    return 0;
  return tools::taskbar_thickness({bar.rc.left, bar.rc.top, bar.rc.right, bar.rc.bottom},
                                  static_cast<int32_t>(mode.dmPelsWidth), static_cast<int32_t>(mode.dmPelsHeight));
}

WindowId window_at(Point pointer) {
  HWND hit = WindowFromPoint(POINT{pointer.x, pointer.y});
  if (!hit) return 0;
  const WindowInfo first = info_of(hit);
  std::vector<WindowInfo> following;
  if (first.parent != 0) {
    for (HWND s = GetWindow(hit, GW_HWNDNEXT); s && following.size() < kMaxSiblings; s = GetWindow(s, GW_HWNDNEXT))
      following.push_back(info_of(s));
  }
  return window_under_pointer(pointer, first, following);
}

void make_translucent(WindowId id, uint8_t alpha) {
  HWND h = live_window(id);
  if (!h) return;
  const auto style = static_cast<uint32_t>(GetWindowLongPtrW(h, GWL_EXSTYLE));
  const TransparencyCall call = style_keeper().make_transparent(id, style, alpha);
  SetWindowLongPtrW(h, GWL_EXSTYLE, static_cast<LONG_PTR>(call.ex_style));
  SetLayeredWindowAttributes(h, call.colour_key, call.alpha, call.flags);
}

void restore_window_style(WindowId id) {
  HWND h = live_window(id);
  if (!h) return;
  const std::optional<RestoreCall> call = style_keeper().restore(id);
  if (!call) return;
  SetWindowLongPtrW(h, GWL_EXSTYLE, static_cast<LONG_PTR>(call->ex_style));
  if (call->opaque) SetLayeredWindowAttributes(h, 0, kOpaque, kLwaAlpha);
}

}  // namespace sk::tools
