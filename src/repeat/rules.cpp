/*
 * Turns the repeaters' typed settings into numbers and switch decisions, with a default or an idle
 * result for intervals out of range. The functions share no state; click_button goes through
 * click_item_index, so an item's place in kButtonItems picks its button.
 */
#include "repeat/rules.h"

#include <cmath>

#include "repeat/texts.h"
#include "support/text.h"

namespace sk::repeat {

int click_interval_ms(std::string_view text) {
  const int32_t v = text_to_int(text);
  return v >= 1 ? v : 1000;
}

int click_button(std::string_view item) {
  // Indexed like kButtonItems, so both must keep the same order: the middle item has index 1 and
  // gives 3.
  static constexpr int kButtons[] = {1, 3, 2};  // left, middle, right
  if (auto i = click_item_index(item)) return kButtons[*i];
  return 0;
}

std::optional<int> click_item_index(std::string_view mouse) {
  for (size_t i = 0; i < texts::kButtonItems.size(); ++i)
    if (texts::kButtonItems[i] == mouse) return static_cast<int>(i);
  return std::nullopt;
}

uint32_t slot_period_ms(std::string_view interval) {
  const double ms = std::trunc(text_to_double(interval) * 1000);
  if (!(ms >= 1)) return 0;                    // also NaN
  // Converting a double beyond the target's range is undefined, so it is capped first.
  return ms >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(ms);
}

std::optional<int64_t> slot_wait_s(std::string_view interval) {
  const double v = text_to_double(interval);
  // Tested before truncation, which would turn -0.5 into 0 and press without a wait instead of
  // idling.
  if (v < 0) return std::nullopt;
  const double s = std::trunc(v);
  return s >= 9.2e18 ? INT64_MAX : static_cast<int64_t>(s);
}

bool slot_switch_at_load(std::string_view box, std::string_view key, std::string_view interval) {
  return box == "1" && (!key.empty() || !interval.empty());
}

SwitchOutcome slot_switch_clicked(std::string_view key, std::string_view interval, bool now_checked) {
  if (key.empty() || interval.empty()) return {false, false};
  return {now_checked, now_checked};
}

}  // namespace sk::repeat
