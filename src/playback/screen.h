#pragma once
// The screen as the screen rows (script/screen_row.h) look at it. Portable: the system
// implementation is screen_win.*, tests use a fake. Called from the run's thread, about every 10 ms
// while a row waits, so an implementation keeps what it can between calls.
#include <cstdint>
#include <optional>
#include <string_view>

#include "playback/windows.h"

namespace sk::playback {

class Screen {
 public:
  virtual ~Screen() = default;
  // The colour 0xRRGGBB of virtual-screen pixel (x, y); nothing off every monitor or when the screen
  // cannot be read.
  virtual std::optional<uint32_t> pixel(int x, int y) = 0;

  enum class Look { Found, Absent, Unreadable };
  struct Sighting {
    Look look = Look::Absent;
    ScreenPoint centre;  // of the place found, virtual-screen pixels
  };
  // The first place (top-most, then left-most) where the picture `file` of the pictures folder shows
  // inside the rectangle from (x1, y1) up to (x2, y2), every pixel within `tolerance`; all zero: the
  // whole virtual screen. Unreadable: no such picture, or not a PNG or BMP.
  virtual Sighting find(std::string_view file, int x1, int y1, int x2, int y2, int tolerance) = 0;
};

}  // namespace sk::playback
