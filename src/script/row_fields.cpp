/*
 * Reads and writes the text of script rows. For reading, body() strips the code and the final ';',
 * then sections() cuts what is left and has number() convert the delay; text that does not fit
 * yields nullopt. For writing, append_numbers() and end_row() extend the caller's string in place.
 */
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

std::optional<Sections> sections(std::string_view body) {
  const size_t comma = body.find(','), colon = body.find(':');
  // The delay is everything after the first ':', so "1,2:3:4" fails because "3:4" is no whole
  // number.
  if (comma == std::string_view::npos || colon == std::string_view::npos || colon < comma) return std::nullopt;
  const auto delay = number(body.substr(colon + 1));
  if (!delay || *delay < 0) return std::nullopt;
  return Sections{body.substr(0, comma), body.substr(comma + 1, colon - comma - 1), *delay};
}

void append_numbers(std::string& s, char sep, std::initializer_list<int32_t> values) {
  for (int32_t v : values) {
    s += sep;
    append_number(s, v);
  }
}

void end_row(std::string& s, int32_t delay) {
  s += ':';
  append_number(s, delay);
  s += ';';
}

std::optional<std::string_view> body(std::string_view row, std::string_view code) {
  // The length test keeps row[code.size()] in range and the '-' apart from the ';': with code "s",
  // "s-" fails and "s-;" gives an empty body.
  if (row.size() < code.size() + 2 || row.substr(0, code.size()) != code || row[code.size()] != '-' ||
      row.back() != ';')
    return std::nullopt;
  return row.substr(code.size() + 1, row.size() - code.size() - 2);
}

}  // namespace sk::script::fields
