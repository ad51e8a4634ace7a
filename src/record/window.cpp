/*
 * Turns the recorder window's values into texts and messages, and reads the origin back from its
 * input box. origin_text writes the "x,y" form that parse_origin takes apart again. No function
 * keeps state, so they can be called in any order.
 */
#include "record/window.h"

#include "support/text.h"

namespace sk::record {

std::string origin_text(Point origin) { return std::to_string(origin.x) + "," + std::to_string(origin.y); }

Point parse_origin(std::string_view text) {
  const size_t first = text.find(',');
  if (first == std::string_view::npos) return {};
  // With one comma both searches find the same one; with more, the middle is dropped: "12,34,56"
  // takes x from "12" and y from "56".
  const size_t last = text.rfind(',');
  return {text_to_int(text.substr(0, first)), text_to_int(text.substr(last + 1))};
}

script::Message origin_set_message(Point origin) {
  return {std::string(texts::kOriginSetPrefix) + std::to_string(origin.x) + std::string(texts::kOriginSetMiddle) +
              std::to_string(origin.y),
          std::string(texts::kOriginTitle), script::MessageIcon::Information};
}

script::Message origin_refused_message() {
  return {std::string(texts::kOriginRefused), std::string(texts::kOriginTitle), script::MessageIcon::Warning};
}

script::Message ratio_help_message() {
  return {std::string(texts::kRatioHelp), std::string(texts::kRatioHelpTitle), script::MessageIcon::None};
}

script::Message hotkey_conflict_message() {
  return {std::string(texts::kHotkeyConflict), std::string(texts::kHotkeyConflictTitle),
          script::MessageIcon::Information};
}

std::string picked_caption(Point p) {
  return std::string(texts::kCaption) + " X:" + std::to_string(p.x) + ",Y:" + std::to_string(p.y);
}

std::string stop_status(Removal keyboard, Removal mouse, std::string_view playback_hotkey) {
  // None for the mouse leaves the decision to the keyboard, so None for both ends in the failure
  // text.
  const Removal last = mouse != Removal::None ? mouse : keyboard;
  if (last != Removal::Removed) return std::string(texts::kStatusStopFailed);
  return std::string(texts::kStatusStoppedPrefix) + std::string(playback_hotkey);
}

}  // namespace sk::record
