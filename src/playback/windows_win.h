#pragma once
// The window rows' windows on the system: top-level windows enumerated in Z order, client points
// mapped to the screen, clicks posted to a window's deepest child.
#include <windows.h>

#include "playback/windows.h"

namespace sk::playback {

class SystemWindows final : public Windows {
 public:
  uint64_t find(std::string_view window_class, std::string_view title) override;
  bool alive(uint64_t window) override;
  std::optional<ScreenPoint> to_screen(uint64_t window, int x, int y) override;
  bool post_click(uint64_t window, int x, int y, int button, int action) override;
};

// The deepest visible child of `window` under screen point `at` (the window itself when none).
HWND deepest_child_at(HWND window, POINT at);

}  // namespace sk::playback
