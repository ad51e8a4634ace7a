/*
 * Fixed tables pair each drop-down text with its key code, so one list position gives both.
 */
#pragma once
// The keys the three hotkey drop-downs offer, by list position.
#include <array>
#include <string_view>

namespace sk::hotkey_choices {

struct Choice {
  std::string_view text;
  int code;
};

inline constexpr std::array<Choice, 5> kHangup = {{
    {"Home键", 36}, {"End键", 35}, {"F11键", 122}, {"F10键", 121}, {"F9键", 120}}};
inline constexpr std::array<Choice, 5> kClick = {{
    {"PauseBreak键", 19}, {"PageUp键", 33}, {"PageDown键", 34}, {"F8键", 119}, {"F7键", 118}}};
// ALT is in the text alone: the codes are the same five as in kClick, in the same order.
inline constexpr std::array<Choice, 5> kPress = {{
    {"ALT + PauseBreak键", 19}, {"ALT + PageUp键", 33}, {"ALT + PageDown键", 34}, {"ALT + F8键", 119},
    {"ALT + F7键", 118}}};

}  // namespace sk::hotkey_choices
