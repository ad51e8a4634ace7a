/*
 * Decides when the relative readout is refused and what one magnifier tick draws, returning plain
 * values and drawing nothing itself.
 */
#include "tools/pointer_tools.h"

#include "support/text.h"

namespace sk::tools {

std::optional<Message> relative_readout_refusal(std::string_view handle_box_text) {
  if (!handle_box_text.empty()) return std::nullopt;
  return Message{std::string(texts::kMeasureFirst), std::string(texts::kMeasureFirstTitle), MessageIcon::Information};
}

std::optional<MagnifierFrame> magnifier_frame(Point pointer, const WindowRect& canvas_on_screen, int32_t canvas_width,
                                              int32_t canvas_height, double zoom) {
  if (canvas_on_screen.contains(pointer)) return std::nullopt;
  // Zoom 3 gives a side of 64, zoom 6 only 32. The corner offset stays 31 regardless, so the
  // pointer sits near the middle only at side 64.
  const int32_t side = float_to_int(192.0 / zoom);
  const int32_t half_width = float_to_int(canvas_width / 2.0);
  const int32_t half_height = float_to_int(canvas_height / 2.0);
  MagnifierFrame frame;
  // Subtracting in double keeps a pointer near the int32 minimum from overflowing before the
  // conversion.
  frame.source = {float_to_int(static_cast<double>(pointer.x) - kMagnifierSourceOffset),
                  float_to_int(static_cast<double>(pointer.y) - kMagnifierSourceOffset), side, side};
  frame.destination = {0, 0, canvas_width, canvas_height};
  frame.across = {{0, half_height}, {canvas_width, half_height}};
  frame.down = {{half_width, 0}, {half_width, canvas_height}};
  frame.x_text = std::to_string(pointer.x);
  frame.y_text = std::to_string(pointer.y);
  return frame;
}

}  // namespace sk::tools
