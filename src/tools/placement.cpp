/*
 * Computes a window's new position and the label texts that go with it, as plain values; the
 * taskbar's thickness is taken off the height.
 */
#include "tools/placement.h"

#include "support/text.h"
#include "tools/texts.h"

namespace sk::tools {

int32_t taskbar_thickness(const Bounds& taskbar, int32_t display_width, int32_t display_height) {
  const WindowRect r = WindowRect::from(taskbar);
  if (taskbar.left == 0 && taskbar.right == display_width) return r.height;
  if (taskbar.top == 0 && taskbar.bottom == display_height) return r.width;
  return 0;
}

PlacementOutcome place_window(Corner corner, Size screen, Size window, int32_t taskbar) {
  // 64-bit room, then the program-wide float-to-integer rule, which saturates.
  const double right = static_cast<double>(int64_t{screen.width} - window.width);
  // Height 1080, window 600 and taskbar 40 leave 440, or 220 when centred; a window taller than
  // the room gives a negative y.
  const double bottom = static_cast<double>(int64_t{screen.height} - window.height - taskbar);
  PlacementOutcome out;
  switch (corner) {
    case Corner::TopLeft: out.at = {0, 0}; break;
    case Corner::TopRight: out.at = {float_to_int(right), 0}; break;
    case Corner::BottomLeft: out.at = {0, float_to_int(bottom)}; break;
    case Corner::BottomRight: out.at = {float_to_int(right), float_to_int(bottom)}; break;
    case Corner::Centre: out.at = {float_to_int(right / 2), float_to_int(bottom / 2)}; break;
  }
  if (corner == Corner::Centre) {
    // Empty strings clear the labels; nullopt would leave the old text standing.
    out.labels.fill(std::string());
  } else {
    // Corner values 0 to 3 double as label indexes; Centre is 4, past the array's end.
    out.labels[static_cast<size_t>(corner)] = texts::position_label(out.at);
  }
  return out;
}

}  // namespace sk::tools
