#pragma once
// Text helpers shared by every subsystem. Program text is UTF-8; files and the log boundary use GBK
// (code page 936).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sk {

// ASCII letters only: a GBK or UTF-8 byte above 0x7F is never folded.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

// True when `word` occurs in `text` with ASCII letters compared without case.
constexpr bool contains_ignoring_ascii_case(std::string_view text, std::string_view word) {
  for (size_t i = 0; i + word.size() <= text.size(); ++i)
    if (equal_ignoring_ascii_case(text.substr(i, word.size()), word)) return true;
  return false;
}

// GBK <-> UTF-8. The Windows build uses code page 936 through the system, the native build iconv
// CP936; both frame the input the same way (below) and give the same result:
// - 0x80 <-> U+20AC; ASCII passes through (NUL included);
// - a byte that starts no character (0xFF, a lead byte without a valid trail, an ill-formed UTF-8
//   byte) becomes one '?', and the next byte is read afresh;
// - a well-formed character without a counterpart (GBK user-defined areas, Unicode private use,
//   characters outside code page 936 such as U+00E9 or U+1F600) becomes one '?', never a best fit.
std::string gbk_to_utf8(std::string_view gbk);
std::string utf8_to_gbk(std::string_view utf8);
// True when every character of the UTF-8 text survives the trip to GBK and back: nothing of it
// would be written as '?'.
bool gbk_can_hold(std::string_view utf8);

// Size of the GBK character starting at gbk[i]: 1 for a single byte (0x00-0x80), 2 for a lead byte
// 0x81-0xFE followed by a trail byte 0x40-0x7E/0x80-0xFE, 0 for a byte that starts no character.
size_t gbk_char_size(std::string_view gbk, size_t i);

// Size of the well-formed UTF-8 sequence starting at utf8[i] (1-4), 0 when ill-formed (overlong,
// surrogate, above U+10FFFF, truncated, stray continuation byte).
size_t utf8_char_size(std::string_view utf8, size_t i);

// Text from elsewhere (a service, a file) as a message box may show it: at most kMaxBoxTextBytes of
// whole UTF-8 characters on at most kMaxBoxTextLines lines, then "……" when anything was cut. A box
// cannot show more than a screen holds, and a service may send megabytes.
inline constexpr size_t kMaxBoxTextBytes = 1000;
inline constexpr size_t kMaxBoxTextLines = 30;
std::string cut_for_box(std::string text);

namespace detail {
// Platform seam (text_native.cpp / text_win.cpp): converts a run that the caller has already framed
// into whole characters; a character without a counterpart becomes one '?'.
std::string gbk_run_to_utf8(std::string_view gbk_run);
std::string utf8_run_to_gbk(std::string_view utf8_run);
}  // namespace detail

// Optional leading blanks (space, tab, CR, LF, VT, FF), optional sign, decimal digits up to the
// first other character; no digits gives 0 ("7x" -> 7). Saturates at the 32-bit limits.
int32_t text_to_int(std::string_view text);

// Like text_to_int with an optional fraction (".5", "1.") and exponent ("1e3") after the digits;
// no digits gives 0 ("1.5s" -> 1.5). Locale-independent: the decimal point is always '.'.
double text_to_double(std::string_view text);

// Fractional values become integers by truncation toward zero; out-of-range values saturate; NaN -> 0.
int32_t float_to_int(double value);

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Seconds since 1970-01-01 00:00:00 of the same clock, and back (proleptic Gregorian, no leap seconds).
int64_t to_seconds(const DateTime& t);
DateTime from_seconds(int64_t seconds);

// 2024年5月6日13时5分9秒 / 2024年5月6日13时5分 / 2024年5月6日13时 / 2024年5月6日.
std::string format_datetime(const DateTime& t);

}  // namespace sk
