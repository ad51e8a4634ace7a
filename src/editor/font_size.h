#pragma once
// The "+" / "-" buttons of the save dialog's description box and of the script viewer: one point up
// or down per press.
#include <algorithm>

namespace sk::editor {

// A font cannot be made smaller than one point, and a rich-edit control stops at 1638 points; a
// press beyond either end leaves the size as it is.
inline constexpr int kMinFontPoints = 1;
inline constexpr int kMaxFontPoints = 1638;

enum class FontStep { Up, Down };

constexpr int step_font_points(int points, FontStep step) {
  const long long next = static_cast<long long>(points) + (step == FontStep::Up ? 1 : -1);
  return static_cast<int>(std::clamp<long long>(next, kMinFontPoints, kMaxFontPoints));
}

}  // namespace sk::editor
