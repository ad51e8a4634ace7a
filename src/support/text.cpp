/*
 * Frames GBK and UTF-8 text into whole characters, converts between the two, cuts text for message
 * boxes, parses numbers leniently and converts dates to seconds and back. The two size functions
 * answer 0 for a byte that starts no character; the converters and cut_for_box step through text
 * by that answer, so the platform converters receive only whole characters. The number parsers
 * report no errors: they use the longest prefix that reads as a number and give 0 when there are
 * no digits.
 */
#include "support/text.h"

#include <charconv>

#include <cmath>
#include <limits>

namespace sk {

// `i` must be below gbk.size(); the first byte is read unchecked.
size_t gbk_char_size(std::string_view gbk, size_t i) {
  const auto b = static_cast<unsigned char>(gbk[i]);
  if (b <= 0x80) return 1;
  if (b == 0xFF || i + 1 >= gbk.size()) return 0;
  const auto t = static_cast<unsigned char>(gbk[i + 1]);
  return (t >= 0x40 && t <= 0xFE && t != 0x7F) ? 2 : 0;
}

size_t utf8_char_size(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte (excludes overlongs, surrogates)
  if (b >= 0xC2 && b <= 0xDF) n = 2;
  else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must precede the loop, which reads up to s[i + n - 1].
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return 0;
  }
  return n;
}

std::string cut_for_box(std::string text) {
  size_t end = 0, lines = 1;
  while (end < text.size()) {
    const size_t n = utf8_char_size(text, end);
    // An ill-formed byte ends the text here too, and what follows it counts as cut.
    if (n == 0 || end + n > kMaxBoxTextBytes) break;
    if (text[end] == '\n' && ++lines > kMaxBoxTextLines) break;
    end += n;
  }
  if (end == text.size()) return text;
  // No half line end is left before the mark.
  while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
  // The mark comes on top of the limit: its two characters take 6 bytes, so the result can reach
  // 1006.
  return text.substr(0, end) + "……";
}

namespace {

// Cuts the input into runs of whole characters for the platform converter; a byte that starts no
// character becomes '?' here, so both platforms treat ill-formed input alike.
template <typename SizeFn, typename RunFn>
std::string convert_framed(std::string_view in, SizeFn size_at, RunFn convert_run) {
  std::string out;
  out.reserve(in.size() * 3 / 2);
  size_t run = 0, i = 0;
  while (i < in.size()) {
    const size_t n = size_at(in, i);
    if (n != 0) {
      i += n;
      continue;
    }
    // The pending run goes out before the '?' to keep the order: "A", 0xFF, "B" becomes "A?B"
    // through two separate runs.
    if (i > run) out += convert_run(in.substr(run, i - run));
    out += '?';
    run = ++i;
  }
  if (i > run) out += convert_run(in.substr(run, i - run));
  return out;
}

}  // namespace

std::string gbk_to_utf8(std::string_view gbk) {
  return convert_framed(gbk, gbk_char_size, detail::gbk_run_to_utf8);
}

std::string utf8_to_gbk(std::string_view utf8) {
  return convert_framed(utf8, utf8_char_size, detail::utf8_run_to_gbk);
}

// A lost character comes back as '?' and differs from the original, while a genuine '?' compares
// equal. Ill-formed UTF-8 fails the same way.
bool gbk_can_hold(std::string_view utf8) { return gbk_to_utf8(utf8_to_gbk(utf8)) == utf8; }

int32_t text_to_int(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  // 2^31, the magnitude of the smallest int32_t. A negative result may use it whole; a positive
  // one is brought down by one at the end.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping after each digit also keeps the next multiplication by ten far inside 64 bits,
    // however long the number is.
    if (value > kLimit) value = kLimit;  // keeps reading digits, stays saturated
  }
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(value == kLimit ? kLimit - 1 : value);
}

double text_to_double(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  auto digits = [&] {
    const size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  // Counts digits on both sides of the point, so ".5" and "1." pass while "-" and "." give 0.
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return 0;
  size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() > 0) end = i;  // "2e" is 2
  }
  // The span holds only [sign] digits [. digits] [e [sign] digits]; from_chars takes no '+'.
  std::string_view span = text.substr(start, end - start);
  const bool negative = span[0] == '-';
  if (span[0] == '+' || span[0] == '-') span.remove_prefix(1);
  double v = 0;
  auto [ptr, ec] = std::from_chars(span.data(), span.data() + span.size(), v);
  (void)ptr;
  // from_chars leaves v untouched when out of range, so the exponent's sign picks the result:
  // "1e999" gives infinity, "1e-999" gives 0.
  if (ec == std::errc::result_out_of_range) {
    const size_t e = span.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < span.size() && span[e + 1] == '-';
    v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -v : v;
}

int32_t float_to_int(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  // Both limits are tested before the cast, because casting a double that is out of int32_t's
  // range is undefined.
  if (t >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (t <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

std::string format_datetime(const DateTime& t) {
  std::string s = std::to_string(t.year) + "年" + std::to_string(t.month) + "月" +
                  std::to_string(t.day) + "日";
  const auto hour = std::to_string(t.hour) + "时";
  // Only trailing zero units are dropped; a zero in between stays, so 13:00:09 reads 13时0分9秒.
  if (t.second != 0) return s + hour + std::to_string(t.minute) + "分" + std::to_string(t.second) + "秒";
  if (t.minute != 0) return s + hour + std::to_string(t.minute) + "分";
  if (t.hour != 0) return s + hour;
  return s;
}

namespace {

// Howard Hinnant's civil-date algorithms: exact for every Gregorian date.
int64_t days_from_civil(int64_t y, int m, int d) {
  // Years are counted from March here, which puts the leap day last: January and February belong
  // to the year before. For 1970-01-01 that gives year 1969, era 4, yoe 369, doy 306 and doe
  // 135080; 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // Subtracting 146096 first makes the division round down for negative days, so doe stays within
  // 0 to 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month number with March as 0; 10 and 11 are January and February, for which the last line adds
  // the year back.
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// C++ division truncates toward zero; this rounds down, so -1 / 86400 gives -1 instead of 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int64_t to_seconds(const DateTime& t) {
  return days_from_civil(t.year, t.month, t.day) * 86400 + int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 +
         t.second;
}

DateTime from_seconds(int64_t seconds) {
  // Rounding down keeps in_day within 0 to 86399 before 1970 as well: -1 gives day -1 and 86399,
  // which is 1969-12-31 23:59:59.
  const int64_t days = floor_div(seconds, 86400);
  const int64_t in_day = seconds - days * 86400;
  DateTime t;
  civil_from_days(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(in_day / 3600);
  t.minute = static_cast<int>(in_day / 60 % 60);
  t.second = static_cast<int>(in_day % 60);
  return t;
}

}  // namespace sk
