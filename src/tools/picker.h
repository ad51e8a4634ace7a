#pragma once
// The window picker: which window a drag of the crosshair picks, and the handle box it writes.
// The Windows side gathers the candidates (WindowFromPoint, then GetWindow(GW_HWNDNEXT) to the end);
// the choice is made here.
#include <span>
#include <string>
#include <string_view>

#include "tools/geometry.h"

namespace sk::tools {

struct WindowInfo {
  WindowId id = 0;
  WindowId parent = 0;  // 0 for a top-level window
  bool visible = false;
  WindowRect rect;      // its window rectangle on the screen
};

// `hit` is the window the system finds at `pointer`, `following` the windows after it in z-order.
// A top-level (or no) window is the answer itself. Otherwise the answer is the smallest of `hit` and
// the visible siblings that follow it and contain the pointer; a later window wins only when strictly
// smaller, so a tie keeps the one nearer the top.
WindowId window_under_pointer(Point pointer, const WindowInfo& hit, std::span<const WindowInfo> following);

// The handle box's text: the handle in decimal.
std::string handle_text(WindowId id);
// The handle a box's text names: its integer value as a 32-bit number, 0 when it is no number.
WindowId handle_from_text(std::string_view text);

}  // namespace sk::tools
