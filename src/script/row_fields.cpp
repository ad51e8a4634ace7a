#include "script/row_fields.h"

#include <charconv>

namespace sk::script::fields {

std::optional<int32_t> number(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

void append_number(std::string& s, int32_t v) {
  char buf[16];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  s.append(buf, end);
}

std::optional<std::string_view> body(std::string_view row, std::string_view code) {
  if (row.size() < code.size() + 2 || row.substr(0, code.size()) != code || row[code.size()] != '-' ||
      row.back() != ';')
    return std::nullopt;
  return row.substr(code.size() + 1, row.size() - code.size() - 2);
}

}  // namespace sk::script::fields
