#include "script/action_line.h"

#include <array>

#include "support/text.h"

namespace sk::script {
namespace {

constexpr size_t npos = std::string_view::npos;

constexpr std::array<std::string_view, 5> kCodes = {"y", "@y", "s", "j", "j2"};


// Length of the kind that the alternation (y|@y|s|j|j2) followed by "-" matches at `p` without
// letter case, or 0. At most one alternative can fit at a position: "j-" and "j2-" differ in their
// second character, "y" and "@y" in their first.
size_t kind_at(std::string_view text, size_t p) {
  for (const std::string_view code : kCodes) {
    if (p + code.size() >= text.size()) continue;
    bool same = true;
    for (size_t i = 0; i < code.size() && same; ++i) same = ascii_lower(text[p + i]) == code[i];
    if (same && text[p + code.size()] == '-') return code.size();
  }
  return 0;
}

// First position at or after `s` that "." cannot take: a line feed, or a byte of an ill-formed UTF-8
// sequence (the search treats those as matching nothing).
size_t barrier(std::string_view text, size_t s) {
  while (s < text.size()) {
    if (text[s] == '\n') return s;
    const size_t n = utf8_char_size(text, s);
    if (n == 0) return s;
    s += n;
  }
  return s;
}

struct Match {
  size_t kind_begin, fields_begin, comma, colon, end;  // end: one past the closing ';'
};

// "(.+),(.+):(.+?);" at `s`, every character in [s, limit). Backtracking takes the latest comma
// that still leaves a colon and a semicolon after it, then the latest such colon, then the first
// semicolon after that colon (each group at least one character):
//   last_semi  = last ';' in [s, limit)
//   colon      = last ':' with colon + 2 <= last_semi
//   comma      = last ',' with s + 1 <= comma and comma + 2 <= colon
//   semicolon  = first ';' at or after colon + 2
bool fields_at(std::string_view text, size_t s, size_t limit, Match& m) {
  const std::string_view seg = text.substr(0, limit);
  const size_t last_semi = seg.rfind(';');
  if (last_semi == npos || last_semi < s + 5) return false;  // shortest fit: "a,b:c;"
  const size_t colon = seg.rfind(':', last_semi - 2);
  if (colon == npos || colon < s + 3) return false;
  const size_t comma = seg.rfind(',', colon - 2);
  if (comma == npos || comma < s + 1) return false;
  m.fields_begin = s;
  m.comma = comma;
  m.colon = colon;
  m.end = seg.find(';', colon + 2) + 1;
  return true;
}

// The leftmost occurrence of the expression starting at or after `from`. Once the fields fail for
// one start, they fail for every later start before the same barrier (each bound above only
// tightens as s grows), so the scan jumps to the barrier: linear in the text.
bool find_match(std::string_view text, size_t from, Match& m) {
  for (size_t p = from; p < text.size(); ++p) {
    const size_t len = kind_at(text, p);
    if (len == 0) continue;
    const size_t s = p + len + 1;
    const size_t limit = barrier(text, s);
    if (fields_at(text, s, limit, m)) {
      m.kind_begin = p;
      return true;
    }
    p = limit;
  }
  return false;
}

std::string_view between(std::string_view text, size_t begin, size_t end) {
  return text.substr(begin, end - begin);
}

}  // namespace

std::string_view kind_code(Kind kind) {
  const auto i = static_cast<size_t>(kind);
  return i < kCodes.size() ? kCodes[i] : std::string_view{};
}

Kind kind_from_code(std::string_view code) {
  for (size_t i = 0; i < kCodes.size(); ++i) {
    if (kCodes[i] == code) return static_cast<Kind>(i);
  }
  return Kind::Other;
}

std::optional<Action> parse_action_line(std::string_view row) {
  Match m{};
  if (!find_match(row, 0, m)) return std::nullopt;
  Match second{};
  if (find_match(row, m.end, second)) return std::nullopt;
  Action action;
  action.kind = between(row, m.kind_begin, m.fields_begin - 1);
  action.a = between(row, m.fields_begin, m.comma);
  action.b = between(row, m.comma + 1, m.colon);
  action.delay = row_delay(row);
  return action;
}

int32_t row_delay(std::string_view row) {
  const size_t colon = row.find(':');
  if (colon == npos) return 0;
  const size_t semi = row.find(';', colon + 1);
  if (semi == npos) return 0;
  return field_value(between(row, colon + 1, semi));
}

int32_t field_value(std::string_view field) { return text_to_int(field); }

std::string format_action_line(std::string_view kind, std::string_view a, std::string_view b,
                               std::string_view delay) {
  std::string line;
  line.reserve(kind.size() + a.size() + b.size() + delay.size() + 4);
  line.append(kind).append("-").append(a).append(",").append(b).append(":").append(delay).append(";");
  return line;
}

std::string format_action_line(Kind kind, int32_t a, int32_t b, int32_t delay) {
  return format_action_line(kind_code(kind), std::to_string(a), std::to_string(b), std::to_string(delay));
}

}  // namespace sk::script
