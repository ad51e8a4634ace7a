#pragma once
// Fading another program's window and giving it back. Making a window translucent adds the layered
// bit to the extended style it has (other bits, such as always-on-top, stay), and "恢复正常" puts back
// the extended style the window had before this program first touched it.
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "tools/geometry.h"
#include "tools/texts.h"

namespace sk::tools {

inline constexpr uint32_t kWsExTransparent = 0x00000020;
inline constexpr uint32_t kWsExLayered = 0x00080000;
inline constexpr uint32_t kLwaColorKey = 0x00000001;
inline constexpr uint32_t kLwaAlpha = 0x00000002;

// 滑块条1.
inline constexpr int kSliderMin = 1;
inline constexpr int kSliderMax = 255;
inline constexpr int kSliderStart = 100;
inline constexpr uint8_t kOpaque = 255;

// The alpha of a slider position: the position itself, kept inside the slider's range.
uint8_t slider_alpha(int position);

// "透明化": after logging texts::control_log_line(), refuse when the box's handle is 0 or less.
std::optional<Message> transparency_refusal(std::string_view handle_box_text);
// A slider move fades the window only while the handle box holds some text.
inline bool slider_fades(std::string_view handle_box_text) { return !handle_box_text.empty(); }

struct TransparencyOptions {
  uint32_t colour_key = 0;     // non-zero: that colour is see-through (LWA_COLORKEY)
  bool click_through = false;  // clicks pass through the window (WS_EX_TRANSPARENT)
};

// SetWindowLong(GWL_EXSTYLE, ex_style), then SetLayeredWindowAttributes(colour_key, alpha, flags).
struct TransparencyCall {
  uint32_t ex_style = 0;
  uint32_t colour_key = 0;
  uint8_t alpha = 0;
  uint32_t flags = 0;  // LWA_ALPHA; with a colour key LWA_COLORKEY, plus LWA_ALPHA when alpha is not 0
  bool operator==(const TransparencyCall&) const = default;
};

// SetWindowLong(GWL_EXSTYLE, ex_style); then, when `opaque` is set (the original style was layered
// itself), SetLayeredWindowAttributes(0, 255, LWA_ALPHA), as its own attributes are gone.
struct RestoreCall {
  uint32_t ex_style = 0;
  bool opaque = false;
  bool operator==(const RestoreCall&) const = default;
};

// Remembers, per window, the extended style it had when first made translucent. One instance lives as
// long as the program, so "恢复正常" works after the control window was closed and reopened.
class StyleKeeper {
 public:
  // The calls that make `id` translucent, given the extended style it has now.
  TransparencyCall make_transparent(WindowId id, uint32_t current_style, uint8_t alpha,
                                    TransparencyOptions options = {});
  // "恢复正常": the call that gives the window its original style back, after which it counts as
  // untouched; nothing for a window this program never faded, which is left as it is.
  std::optional<RestoreCall> restore(WindowId id);
  // A handle is reused once its window is gone: drop what was kept for it (the window no longer
  // exists).
  void forget(WindowId id) { original_.erase(id); }
  std::optional<uint32_t> original_style(WindowId id) const;

 private:
  std::unordered_map<WindowId, uint32_t> original_;
};

}  // namespace sk::tools
