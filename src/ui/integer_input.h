#pragma once
#include <string_view>

namespace sk::ui {

// The "integers only" boxes (X, Y, delay, repeat count) accept this while being typed: digits after an
// optional leading '-', or nothing yet. Offsets and the origin side of a multi-monitor desktop are
// negative, which the system's digits-only edit style would refuse.
bool integer_input_allowed(std::string_view text);

}  // namespace sk::ui
