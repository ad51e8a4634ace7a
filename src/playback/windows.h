#pragma once
// Top-level windows as the window rows (script/window_row.h) reach them. Portable: the system
// implementation is windows_win.*, tests use a fake. Called from the run's thread.
#include <cstdint>
#include <optional>
#include <string_view>

namespace sk::playback {

struct ScreenPoint {
  int x = 0, y = 0;  // virtual-screen pixels
};

class Windows {
 public:
  virtual ~Windows() = default;
  // The first visible top-level window in Z order whose class is `window_class` exactly (any when
  // empty) and whose title contains `title` (any when empty); 0 when there is none. UTF-8.
  virtual uint64_t find(std::string_view window_class, std::string_view title) = 0;
  // The window still exists and is visible.
  virtual bool alive(uint64_t window) = 0;
  // Client point (x, y) of the window on the screen; nothing once it is gone.
  virtual std::optional<ScreenPoint> to_screen(uint64_t window, int x, int y) = 0;
  // Posts the button messages of an "s" row's button and action for client point (x, y) to the
  // window's deepest visible child there; the pointer and the foreground stay. False when gone.
  virtual bool post_click(uint64_t window, int x, int y, int button, int action) = 0;
};

}  // namespace sk::playback
