#pragma once
// The pointer tools of the mouse-move dialog: the coordinate readout's rules and the magnifier's
// geometry. The texts the readout writes are texts::readout_text().
#include <optional>
#include <string>
#include <string_view>

#include "tools/geometry.h"
#include "tools/texts.h"

namespace sk::tools {

inline constexpr int kReadoutTickMs = 1000;    // 时钟1, from opening to closing the dialog
inline constexpr int kMagnifierTickMs = 100;   // 时钟2, set on each move while magnifying, 0 on release
inline constexpr double kMagnifierZoom = 3.0;  // set on each press
inline constexpr int kMagnifierSourceOffset = 31;  // the source square's corner is the pointer less this

// A click on 选择框2 with the handle box 编辑框4 empty: uncheck it and show this; nothing otherwise.
std::optional<Message> relative_readout_refusal(std::string_view handle_box_text);

struct Line {
  Point from;
  Point to;
  bool operator==(const Line&) const = default;
};

// One magnifier tick: copy `source` from the screen onto `destination` of the canvas, stretched
// (SRCCOPY; the source may reach past the screen's edge, it is not clipped), draw the two lines on the
// canvas, and write the texts into the X and Y boxes.
struct MagnifierFrame {
  WindowRect source;       // 64 x 64 (192 / zoom) with its corner at (P.x - 31, P.y - 31)
  WindowRect destination;  // the whole canvas: 0, 0, its width and height
  Line across;             // at half the canvas's height, full width
  Line down;               // at half its width, full height
  std::string x_text;      // 编辑框1: P.x
  std::string y_text;      // 编辑框2: P.y
  bool operator==(const MagnifierFrame&) const = default;
};

// Nothing while the pointer is over the canvas's window rectangle: the image and the boxes freeze.
std::optional<MagnifierFrame> magnifier_frame(Point pointer, const WindowRect& canvas_on_screen,
                                              int32_t canvas_width, int32_t canvas_height,
                                              double zoom = kMagnifierZoom);

}  // namespace sk::tools
