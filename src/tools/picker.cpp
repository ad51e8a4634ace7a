/*
 * Picks the window under the pointer and turns handles into decimal text and back.
 */
#include "tools/picker.h"

#include "support/text.h"

namespace sk::tools {

WindowId window_under_pointer(Point pointer, const WindowInfo& hit, std::span<const WindowInfo> following) {
  if (hit.id == 0 || hit.parent == 0) return hit.id;
  // `hit` stands unless beaten: with area 900 and followers of 400, 400 and 100, best goes 900,
  // 400, 100.
  WindowId best = hit.id;
  int64_t best_area = hit.rect.area();
  for (const WindowInfo& s : following) {
    if (s.parent == hit.parent && s.visible && s.rect.contains(pointer) && s.rect.area() < best_area) {
      best = s.id;
      best_area = s.rect.area();
    }
  }
  return best;
}

std::string handle_text(WindowId id) { return std::to_string(id); }

WindowId handle_from_text(std::string_view text) { return text_to_int(text); }

}  // namespace sk::tools
