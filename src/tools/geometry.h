#pragma once
// Screen geometry shared by the window tools, in physical screen pixels (negative to the left of and
// above the primary monitor).
#include <cstdint>

namespace sk::tools {

// An HWND's value as a signed integer: 64-bit Windows sign-extends its 32-bit handles, so a handle
// typed into a box as a 32-bit number names the same window in both builds. 0 is no window.
using WindowId = int64_t;

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point&) const = default;
};

// A Windows RECT: right and bottom lie just outside.
struct Bounds {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const Bounds&) const = default;
};

// A window rectangle as the tools use it: width = right - left, height = bottom - top.
struct WindowRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const WindowRect&) const = default;

  static constexpr WindowRect from(const Bounds& b) {
    return {b.left, b.top, static_cast<int32_t>(int64_t{b.right} - b.left),
            static_cast<int32_t>(int64_t{b.bottom} - b.top)};
  }
  // As the system's point-in-rectangle test: the left and top edges inside, right and bottom outside.
  constexpr bool contains(Point p) const {
    return p.x >= left && int64_t{p.x} < int64_t{left} + width && p.y >= top && int64_t{p.y} < int64_t{top} + height;
  }
  constexpr int64_t area() const { return int64_t{width} * height; }
};

}  // namespace sk::tools
