#pragma once
// The repeaters' decisions that need no window: intervals, buttons, the start-up and switch rules of
// the key-presser's slots, and the slot colours.
#include <cstdint>
#include <optional>
#include <string_view>

namespace sk::repeat {

// Auto-clicker interval in ms: the box's text as an integer when it is 1 or more, else 1000.
int click_interval_ms(std::string_view text);

// Button of a 组合框_连点鼠标类型 item for Operations::click: 1 left, 3 middle, 2 right; 0 for any
// other text (the tick then clicks nothing).
int click_button(std::string_view item);
// Item index the stored `mouse` text selects; nothing for a text that is not an item.
std::optional<int> click_item_index(std::string_view mouse);

// Timer-mode period of a slot in ms: the interval in seconds as a decimal number, times 1000,
// truncated; 0 (the timer stays stopped) for an interval under 1 ms, and for a negative one, which
// leaves the slot idle.
uint32_t slot_period_ms(std::string_view interval);
// Multi-thread wait after each press, in whole seconds (truncated); nothing for a negative interval,
// which leaves the slot idle.
std::optional<int64_t> slot_wait_s(std::string_view interval);

// Start-up: the switch is checked when kN_box is "1" and the key or the interval is not empty.
bool slot_switch_at_load(std::string_view box, std::string_view key, std::string_view interval);

// A click on a slot's switch: what the switch shows afterwards, and whether kN_box is written "1"
// (true) or removed (false).
struct SwitchOutcome {
  bool checked;
  bool store_box;
  bool operator==(const SwitchOutcome&) const = default;
};
SwitchOutcome slot_switch_clicked(std::string_view key, std::string_view interval, bool now_checked);

// Background colours (0x00BBGGRR, as COLORREF).
constexpr uint32_t rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
inline constexpr uint32_t kClickRunning = rgb(255, 128, 192);
inline constexpr uint32_t kClickIdle = rgb(236, 236, 236);
inline constexpr uint32_t kSlotStarted = rgb(174, 217, 175);
inline constexpr uint32_t kSlotFailed = rgb(236, 206, 177);
inline constexpr uint32_t kSlotOff = rgb(198, 219, 227);

}  // namespace sk::repeat
