/*
 * Checks characters one by one, so "", "-" and "-12" pass but "1-2" fails.
 */
#include "ui/integer_input.h"

namespace sk::ui {

bool integer_input_allowed(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace sk::ui
