/*
 * Turns screen rows of a script into ScreenRow values and back, and words them for the user.
 * Parsing picks the kind by its code, lets one parser per kind cut and convert the fields, then
 * checks the limits both kinds share; a failure on the way yields nothing instead of a half-filled
 * row. Formatting writes the fields in the order parsing reads them, so the two must change
 * together.
 */
#include "script/screen_row.h"

#include <array>

#include "script/row_fields.h"
#include "script/window_row.h"
#include "support/file_name.h"

namespace sk::script {
namespace {

using fields::append_number;
using fields::append_numbers;
using fields::numbers;
using fields::split;

constexpr std::string_view kPixelCode = "px", kPictureCode = "img";
constexpr char kHex[] = "0123456789ABCDEF";

// Six hex digits, either case.
std::optional<uint32_t> colour(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  uint32_t v = 0;
  for (char c : text) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (d < 0) return std::nullopt;
    // Each digit moves the earlier ones up four bits, so "FF8800" gives 0xFF8800. Six digits fill
    // 24 bits, so v cannot overflow.
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

void append_colour(std::string& s, uint32_t c) {
  // Starts at the top digit and writes six every time, so leading zeros stay and colour() accepts
  // the result: 0x00000A becomes "00000A".
  for (int shift = 20; shift >= 0; shift -= 4) s += kHex[(c >> shift) & 15];
}

std::optional<ScreenRow> parse_pixel(std::string_view body) {
  const auto s = fields::sections(body);
  std::array<std::string_view, 2> at;
  std::array<std::string_view, 3> how;
  if (!s || !split(s->where, '|', 2, at) || !split(s->how, '|', 3, how)) return std::nullopt;
  std::array<int32_t, 2> xy{};
  std::array<int32_t, 3> tw{};
  const auto c = colour(how[0]);
  // The converted numbers keep the index of their field, so tw[0], the colour's place, goes unread
  // and T and W come from tw[1] and tw[2].
  if (!c || !numbers(at, 0, 2, xy) || !numbers(how, 1, 3, tw)) return std::nullopt;
  ScreenRow r;
  r.kind = ScreenKind::Pixel;
  r.x = xy[0];
  r.y = xy[1];
  r.colour = *c;
  r.tolerance = tw[1];
  r.wait = tw[2];
  r.delay = s->delay;
  return r;
}

std::optional<ScreenRow> parse_picture(std::string_view body) {
  const auto s = fields::sections(body);
  std::array<std::string_view, 5> where;
  std::array<std::string_view, 3> how;
  if (!s || !split(s->where, '|', 5, where) || !split(s->how, '|', 3, how)) return std::nullopt;
  std::array<int32_t, 5> rect{};
  std::array<int32_t, 3> twa{};
  auto file = percent_decode(where[0]);
  // The name is checked after decoding, because an encoded separator such as %5C shows up as a
  // backslash only then.
  if (!file || !is_plain_file_name(*file) || !numbers(where, 1, 5, rect) || !numbers(how, 0, 3, twa))
    return std::nullopt;
  ScreenRow r;
  r.kind = ScreenKind::Picture;
  r.file = std::move(*file);
  r.x1 = rect[1];
  r.y1 = rect[2];
  r.x2 = rect[3];
  r.y2 = rect[4];
  // A whole-screen rectangle of four zeros would fail the size test, so it is exempt; 10|10|10|20
  // is refused for having no width.
  if (!r.whole_screen() && (r.x2 <= r.x1 || r.y2 <= r.y1)) return std::nullopt;
  r.tolerance = twa[0];
  r.wait = twa[1];
  r.action = twa[2];
  if (r.action < 0 || r.action > 2) return std::nullopt;
  r.delay = s->delay;
  return r;
}

void append_point(std::string& s, int32_t x, int32_t y) {
  s += '(';
  append_number(s, x);
  s += ',';
  append_number(s, y);
  s += ')';
}

}  // namespace

std::optional<ScreenRow> parse_screen_row(std::string_view row) {
  std::optional<ScreenRow> r;
  if (auto body = fields::body(row, kPixelCode)) r = parse_pixel(*body);
  else if (auto body = fields::body(row, kPictureCode)) r = parse_picture(*body);
  // Tested once for both kinds; the action range is tested in parse_picture, as pixel rows have no
  // action.
  if (r && (r->tolerance < 0 || r->tolerance > 255 || r->wait < 0)) return std::nullopt;
  return r;
}

std::string format_screen_row(const ScreenRow& r) {
  std::string s;
  if (r.kind == ScreenKind::Pixel) {
    s = kPixelCode;
    s += '-';
    append_number(s, r.x);
    append_numbers(s, '|', {r.y});
    s += ',';
    append_colour(s, r.colour);
    append_numbers(s, '|', {r.tolerance, r.wait});
  } else {
    s = kPictureCode;
    s += '-';
    s += percent_encode(r.file);
    append_numbers(s, '|', {r.x1, r.y1, r.x2, r.y2});
    s += ',';
    append_number(s, r.tolerance);
    append_numbers(s, '|', {r.wait, r.action});
  }
  fields::end_row(s, r.delay);
  return s;
}

std::string screen_row_subject(const ScreenRow& r) {
  if (r.kind == ScreenKind::Picture) return r.file;
  std::string s;
  append_point(s, r.x, r.y);
  s += " #";
  append_colour(s, r.colour);
  return s;
}

std::string describe_screen_row(const ScreenRow& r) {
  std::string s;
  append_number(s, r.delay);
  s += "毫秒后: ";
  s += r.kind == ScreenKind::Pixel ? "等待颜色 > " : "等待图片 > ";
  s += screen_row_subject(r);
  if (r.kind == ScreenKind::Picture) {
    s += ' ';
    if (r.whole_screen()) {
      s += "全屏";
    } else {
      append_point(s, r.x1, r.y1);
      s += '-';
      append_point(s, r.x2, r.y2);
    }
  }
  s += " ±";
  append_number(s, r.tolerance);
  // A wait of 0 means no limit, so it gets its own words instead of a maximum of 0 ms.
  if (r.wait > 0) {
    s += " 最多";
    append_number(s, r.wait);
    s += "毫秒";
  } else {
    s += " 一直等待";
  }
  if (r.kind == ScreenKind::Picture && r.action == 1) s += " 移动";
  if (r.kind == ScreenKind::Picture && r.action == 2) s += " 单击";
  return s;
}

}  // namespace sk::script
