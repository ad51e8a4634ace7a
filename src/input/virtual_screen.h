#pragma once
// Absolute pointer positions over the virtual screen, the bounding box of every monitor: a monitor
// left of or above the primary one has negative coordinates. SendInput's absolute moves
// (MOUSEEVENTF_VIRTUALDESK) take them normalised to 0..65535 over that box.
#include <algorithm>
#include <cstdint>

namespace sk::input {

// Normalised coordinate of pixel p on an axis starting at `origin` with `size` pixels; a point off
// the box goes to its nearest edge. The system maps n back to origin + n * size / 65536 (rounded
// down), so the smallest n at or above p's start is exact.
constexpr int32_t normalise(int64_t p, int64_t origin, int64_t size) {
  if (size <= 0) return 0;
  const int64_t offset = std::clamp<int64_t>(p - origin, 0, size - 1);
  return static_cast<int32_t>((offset * 65536 + size - 1) / size);
}

// The pixel the system takes normalised coordinate n for.
constexpr int64_t denormalise(int64_t n, int64_t origin, int64_t size) {
  return origin + n * size / 65536;
}

}  // namespace sk::input
