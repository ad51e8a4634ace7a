/*
 * Works out the style and attribute values that fade a window and undo it. StyleKeeper records a
 * style on the first fade, and restoring consumes that record.
 */
#include "tools/transparency.h"

#include <algorithm>
#include <string>

#include "tools/picker.h"

namespace sk::tools {

// Clamped before narrowing: 300 becomes 255, where the bare cast would wrap to 44.
uint8_t slider_alpha(int position) { return static_cast<uint8_t>(std::clamp(position, kSliderMin, kSliderMax)); }

std::optional<Message> transparency_refusal(std::string_view handle_box_text) {
  if (handle_from_text(handle_box_text) > 0) return std::nullopt;
  return Message{std::string(texts::kPickFirst), std::string(texts::kPickFirstTitle), MessageIcon::Information};
}

TransparencyCall StyleKeeper::make_transparent(WindowId id, uint32_t current_style, uint8_t alpha,
                                               TransparencyOptions options) {
  // try_emplace keeps an existing entry: a second fade sees the already layered style, which must
  // not replace the original.
  if (id != 0) original_.try_emplace(id, current_style);
  TransparencyCall call;
  call.ex_style = current_style | kWsExLayered | (options.click_through ? kWsExTransparent : 0);
  call.colour_key = options.colour_key;
  call.alpha = alpha;
  if (options.colour_key == 0) {
    call.flags = kLwaAlpha;
  } else {
    // With a colour key, alpha 0 drops the alpha flag, so only the keyed colour disappears and not
    // the whole window.
    call.flags = kLwaColorKey | (alpha != 0 ? kLwaAlpha : 0);
  }
  return call;
}

std::optional<RestoreCall> StyleKeeper::restore(WindowId id) {
  const auto it = original_.find(id);
  if (it == original_.end()) return std::nullopt;
  // Copied out first, as erase invalidates `it`.
  const RestoreCall call{it->second, (it->second & kWsExLayered) != 0};
  original_.erase(it);
  return call;
}

std::optional<uint32_t> StyleKeeper::original_style(WindowId id) const {
  const auto it = original_.find(id);
  if (it == original_.end()) return std::nullopt;
  return it->second;
}

}  // namespace sk::tools
