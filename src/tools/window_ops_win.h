#pragma once
// Operations on another program's window by handle: its rectangle, moving it, fading it, and the
// screen facts the placement rules need. The recorder's small window places itself with these too.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "tools/geometry.h"
#include "tools/placement.h"

namespace sk::tools {

// A handle as the boxes show it, and back. HWND values are sign-extended 32-bit numbers, so a
// number typed in either build names the same window.
inline WindowId window_id(HWND h) { return static_cast<WindowId>(reinterpret_cast<intptr_t>(h)); }
inline HWND window_handle(WindowId id) { return reinterpret_cast<HWND>(static_cast<intptr_t>(id)); }

// GetWindowRect as left, top, width, height; nothing for a handle that names no window.
std::optional<WindowRect> window_rect(HWND h);
// MoveWindow to `at` with the current width and height, repainting.
void move_window(HWND h, Point at);

// SM_CXSCREEN x SM_CYSCREEN.
Size screen_size();
// The taskbar's thickness by placement.h's rule, against the current mode of display device 0.
int32_t taskbar_thickness();

// The window a picker dropped at `pointer` yields: the system's window there, or the smallest
// visible sibling control under the pointer (picker.h).
WindowId window_at(Point pointer);

// Fades the window through the program's one StyleKeeper (transparency.h): the layered bit is added
// to the style it has, and the style it had first is remembered for restore_window_style().
void make_translucent(WindowId id, uint8_t alpha);
// "恢复正常": the remembered style back; a window this program never faded is left alone.
void restore_window_style(WindowId id);

}  // namespace sk::tools
