// fuzz-links: sk_script
// Input: a row's text. The parser must agree with the grammar's expression run through the
// regular-expression helper, and whatever is formatted from numbers must parse back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "script/action_line.h"
#include "script/window_row.h"
#include "support/regex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view row(reinterpret_cast<const char*>(data), size);
  const std::optional<sk::script::Action> action = sk::script::parse_action_line(row);
  const int32_t delay = sk::script::row_delay(row);

  if (action) {
    FUZZ_CHECK(action->delay == delay);
    FUZZ_CHECK(!action->a.empty() && !action->b.empty());
    FUZZ_CHECK(row.find(action->kind + "-" + action->a + "," + action->b + ":") != std::string_view::npos);
    FUZZ_CHECK(action->type() == sk::script::Kind::Other ||
               sk::script::kind_code(action->type()) == action->kind);
  }

  // The expression itself. Without case, the helper's engine (PCRE2 in UTF mode) also lets "s" match
  // U+017F, the long s; the ECMAScript case rule does not, and no GBK text holds it. Such rows are
  // left out of the comparison.
  if (size <= 2048 && row.find("\xC5\xBF") == std::string_view::npos) {
    sk::regex::Search search;
    if (search.run("(y|@y|s|j|j2)-(.+),(.+):(.+?);", row, {false, false, true})) {
      FUZZ_CHECK(action.has_value() == (search.count() == 1));
      if (action) {
        FUZZ_CHECK(action->kind == search.group(1, 1));
        FUZZ_CHECK(action->a == search.group(1, 2));
        FUZZ_CHECK(action->b == search.group(1, 3));
      }
    }
  }

  // Numbers from the input, formatted as the recorder does, come back unchanged.
  const auto kind = static_cast<sk::script::Kind>(size % 5);
  const int32_t a = fuzz_number(row, 0), b = fuzz_number(row, 4), d = fuzz_number(row, 8);
  const std::string line = sk::script::format_action_line(kind, a, b, d);
  const std::optional<sk::script::Action> back = sk::script::parse_action_line(line);
  FUZZ_CHECK(back && back->type() == kind);
  FUZZ_CHECK(sk::script::field_value(back->a) == a && sk::script::field_value(back->b) == b && back->delay == d);

  // Window rows: never both grammars; and any names the input holds, formatted, read back exactly
  // and stay out of the older rule's reach.
  if (const auto w = sk::script::parse_window_row(row)) {
    FUZZ_CHECK(!action);
    FUZZ_CHECK(sk::script::parse_window_row(sk::script::format_window_row(*w)) == w);
  }
  const size_t half = size / 2;
  sk::script::WindowRow made{static_cast<sk::script::WindowKind>(size % 3), std::string(row.substr(0, half)),
                             std::string(row.substr(half)), a, b, 1 + static_cast<int>(size % 3),
                             1 + static_cast<int>(size % 4), d < 0 ? -(d + 1) : d};
  if (made.kind == sk::script::WindowKind::Move) made.button = made.action = 1;
  const std::string window_line = sk::script::format_window_row(made);
  FUZZ_CHECK(!sk::script::parse_action_line(window_line));
  const bool utf8 = sk::script::percent_decode(sk::script::percent_encode(row.substr(0, half))).has_value() &&
                    sk::script::percent_decode(sk::script::percent_encode(row.substr(half))).has_value();
  FUZZ_CHECK(sk::script::parse_window_row(window_line) == (utf8 ? std::optional(made) : std::nullopt));
  return 0;
}
