#pragma once
// The field readers and writers the newer row kinds share (window_row.h, screen_row.h).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace sk::script::fields {

// An optional '-' and decimal digits making a 32-bit number; the whole text.
std::optional<int32_t> number(std::string_view text);

// Splits at `sep` into exactly `n` parts; false for any other count.
template <size_t N>
bool split(std::string_view text, char sep, size_t n, std::array<std::string_view, N>& parts) {
  size_t count = 0;
  for (size_t p = 0;;) {
    const size_t q = text.find(sep, p);
    if (count == n) return false;
    parts[count++] = text.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p);
    if (q == std::string_view::npos) return count == n;
    p = q + 1;
  }
}

// The numbers of parts[from, to), each a whole 32-bit number, into the same places of `out`.
template <size_t N>
bool numbers(const std::array<std::string_view, N>& parts, size_t from, size_t to, std::array<int32_t, N>& out) {
  for (size_t i = from; i < to; ++i) {
    const auto n = number(parts[i]);
    if (!n) return false;
    out[i] = *n;
  }
  return true;
}

// "WHERE,HOW:delay", a row's body: the text before the first ',', the text between it and the first
// ':' after it, and the delay, a whole number not negative; nothing for any other shape.
struct Sections {
  std::string_view where, how;
  int32_t delay = 0;
};
std::optional<Sections> sections(std::string_view body);

// One out-of-line number writer keeps the row texts small in the exe.
void append_number(std::string& s, int32_t v);
// Each value with `sep` before it.
void append_numbers(std::string& s, char sep, std::initializer_list<int32_t> values);
// ":" delay ";", the end of every row.
void end_row(std::string& s, int32_t delay);

// "kind-" and the body before the final ';' of a row, or nothing when the row does not start with
// `code` and a '-' or does not end with ';'.
std::optional<std::string_view> body(std::string_view row, std::string_view code);

}  // namespace sk::script::fields
