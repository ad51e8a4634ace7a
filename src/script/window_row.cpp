/*
 * Converts window rows between their text in a script, WindowRow values and a description for the
 * user, and holds the percent coding that keeps names apart from a row's separators. Parsing finds
 * the kind, cuts the body into names and numbers, converts and checks them, and gives nothing on a
 * failure. Formatting writes the same fields in the same order, so the two must change together.
 */
#include "script/window_row.h"

#include <array>

#include "script/row_fields.h"
#include "support/text.h"

namespace sk::script {
namespace {

using fields::append_number;
using fields::append_numbers;
using fields::numbers;
using fields::split;

// Indexed by WindowKind, and parsing casts the index back to the enum, so the order here must
// match the enum's.
constexpr std::array<std::string_view, 3> kCodes = {"wm", "wc", "bc"};
constexpr std::array<std::string_view, 3> kKindNames = {"窗口移动", "窗口点击", "后台点击"};
constexpr std::array<std::string_view, 3> kButtonNames = {"左键", "右键", "中键"};
constexpr std::array<std::string_view, 4> kActionNames = {"单击", "双击", "按下", "松开"};

// Characters that stand for themselves in an encoded name. '-', '|', ',', ':' and ';' are not
// among them, so a name cannot be cut at its own characters.
bool plain(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '~';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void append_point(std::string& s, const WindowRow& r, char sep) {
  append_number(s, r.x);
  s += sep;
  append_number(s, r.y);
}

}  // namespace

std::string_view window_kind_code(WindowKind kind) { return kCodes[static_cast<size_t>(kind)]; }

std::string percent_encode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char c : bytes) {
    if (plain(c)) {
      out += c;
      continue;
    }
    // Where char is signed, bytes from 0x80 up are negative and would index outside kHex, hence
    // the unsigned copy: 0xE6 becomes "%E6".
    const auto b = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (plain(text[i])) {
      out += text[i];
      continue;
    }
    // Two digits must follow the '%': for "%4" i + 2 equals the size and the text is refused,
    // while "%41" goes on.
    if (text[i] != '%' || i + 2 >= text.size()) return std::nullopt;
    const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // UTF-8 is checked on the finished bytes, since one character may be spread over several
  // escapes.
  for (size_t i = 0; i < out.size();) {
    const size_t n = utf8_char_size(out, i);
    if (n == 0) return std::nullopt;
    i += n;
  }
  return out;
}

std::optional<WindowRow> parse_window_row(std::string_view row) {
  // What follows the kind: "CLS|TTL" "," "X|Y[|B|A]" ":" "delay" ";", with nothing after the ';'.
  size_t k = 0;
  // If no code matches, k runs to kCodes.size() and body stays empty, so the function returns
  // before k is cast to a kind.
  std::optional<std::string_view> body;
  while (k < kCodes.size() && !(body = fields::body(row, kCodes[k]))) ++k;
  const auto s = body ? fields::sections(*body) : std::nullopt;
  if (!s) return std::nullopt;
  WindowRow r;
  r.kind = static_cast<WindowKind>(k);
  const size_t field_count = r.kind == WindowKind::Move ? 2 : 4;
  std::array<std::string_view, 2> names;
  std::array<std::string_view, 4> parts;
  std::array<int32_t, 4> v{};
  if (!split(s->where, '|', 2, names) || !split(s->how, '|', field_count, parts) ||
      !numbers(parts, 0, field_count, v))
    return std::nullopt;
  auto cls = percent_decode(names[0]), title = percent_decode(names[1]);
  if (!cls || !title) return std::nullopt;
  // Move rows have only two numbers, so v[2] and v[3] stay 0 and would fail this test.
  if (r.kind != WindowKind::Move && (v[2] < 1 || v[2] > 3 || v[3] < 1 || v[3] > 4)) return std::nullopt;
  r.window_class = std::move(*cls);
  r.title = std::move(*title);
  r.x = v[0];
  r.y = v[1];
  if (r.kind != WindowKind::Move) {
    r.button = v[2];
    r.action = v[3];
  }
  r.delay = s->delay;
  return r;
}

std::string format_window_row(const WindowRow& r) {
  std::string s(window_kind_code(r.kind));
  s += '-';
  s += percent_encode(r.window_class);
  s += '|';
  s += percent_encode(r.title);
  s += ',';
  append_point(s, r, '|');
  if (r.kind != WindowKind::Move) append_numbers(s, '|', {r.button, r.action});
  fields::end_row(s, r.delay);
  return s;
}

std::string describe_window_row(const WindowRow& r) {
  std::string s;
  append_number(s, r.delay);
  s += "毫秒后: ";
  s += kKindNames[static_cast<size_t>(r.kind)];
  s += " > ";
  s += r.title.empty() ? r.window_class : r.title;
  s += " (";
  append_point(s, r, ',');
  s += ')';
  // The row need not come from the parser, so button and action are checked before they index the
  // name tables, which start at 0.
  if (r.kind != WindowKind::Move && r.button >= 1 && r.button <= 3 && r.action >= 1 && r.action <= 4) {
    s += ' ';
    s += kButtonNames[static_cast<size_t>(r.button - 1)];
    s += kActionNames[static_cast<size_t>(r.action - 1)];
  }
  return s;
}

}  // namespace sk::script
