#pragma once
// Placing another program's window: the taskbar's thickness and the five placement buttons of the
// external window control window. The recorder's small window uses the bottom-right rule for itself.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "tools/geometry.h"

namespace sk::tools {

// The taskbar's rectangle against the current display mode of display device 0: its height when it
// spans the display's width (left 0, right = width), else its width when it spans the display's
// height (top 0, bottom = height), else 0 (auto-hidden, undocked, or not found). Which edge it sits on
// does not matter: a top or vertical taskbar is taken off the bottom all the same.
int32_t taskbar_thickness(const Bounds& taskbar, int32_t display_width, int32_t display_height);

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight, Centre };

struct PlacementButton {
  Corner corner;
  std::string_view caption;
};
// 按钮1 ... 按钮5 in order; the first four write 标签1 ... 标签4.
inline constexpr std::array<PlacementButton, 5> kPlacementButtons = {{
    {Corner::TopLeft, "左上"},
    {Corner::TopRight, "右上"},
    {Corner::BottomLeft, "左下"},
    {Corner::BottomRight, "右下"},
    {Corner::Centre, "居中"},
}};

struct Size {
  int32_t width = 0;
  int32_t height = 0;
};

// Where the window goes (its size unchanged), and what the four labels must read afterwards.
struct PlacementOutcome {
  Point at;
  // 标签1 ... 标签4: the new text, or nothing to leave the label as it is. A corner writes
  // "X:x/Y:y" into its own label; the centre empties all four.
  std::array<std::optional<std::string>, 4> labels;
};

// x is 0 or SW - W, y is 0 or SH - H - T; the centre halves both, truncated toward zero (759.5 -> 759).
PlacementOutcome place_window(Corner corner, Size screen, Size window, int32_t taskbar);

}  // namespace sk::tools
