#include "script/window_row.h"

#include <array>

#include "script/row_fields.h"
#include "support/text.h"

namespace sk::script {
namespace {

using fields::append_number;
using fields::number;
using fields::split;

constexpr std::array<std::string_view, 3> kCodes = {"wm", "wc", "bc"};
constexpr std::array<std::string_view, 3> kKindNames = {"窗口移动", "窗口点击", "后台点击"};
constexpr std::array<std::string_view, 3> kButtonNames = {"左键", "右键", "中键"};
constexpr std::array<std::string_view, 4> kActionNames = {"单击", "双击", "按下", "松开"};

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
    if (text[i] != '%' || i + 2 >= text.size()) return std::nullopt;
    const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  for (size_t i = 0; i < out.size();) {
    const size_t n = utf8_char_size(out, i);
    if (n == 0) return std::nullopt;
    i += n;
  }
  return out;
}

std::optional<WindowRow> parse_window_row(std::string_view row) {
  if (row.size() < 3 || row[2] != '-') return std::nullopt;
  WindowRow r;
  const std::string_view code = row.substr(0, 2);
  size_t k = 0;
  while (k < kCodes.size() && kCodes[k] != code) ++k;
  if (k == kCodes.size()) return std::nullopt;
  r.kind = static_cast<WindowKind>(k);
  // What follows the kind: "CLS|TTL" "," "X|Y[|B|A]" ":" "delay" ";", with nothing after the ';'.
  std::string_view rest = row.substr(3);
  if (rest.empty() || rest.back() != ';') return std::nullopt;
  rest.remove_suffix(1);
  const size_t comma = rest.find(','), colon = rest.find(':');
  if (comma == std::string_view::npos || colon == std::string_view::npos || colon < comma) return std::nullopt;
  const size_t field_count = r.kind == WindowKind::Move ? 2 : 4;
  std::array<std::string_view, 2> names;
  std::array<std::string_view, 4> fields;
  const auto delay = number(rest.substr(colon + 1));
  if (!split(rest.substr(0, comma), '|', 2, names) || !delay || *delay < 0) return std::nullopt;
  if (!split(rest.substr(comma + 1, colon - comma - 1), '|', field_count, fields)) return std::nullopt;
  auto cls = percent_decode(names[0]), title = percent_decode(names[1]);
  if (!cls || !title) return std::nullopt;
  std::array<int32_t, 4> v{};
  for (size_t i = 0; i < field_count; ++i) {
    const auto n = number(fields[i]);
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  if (r.kind != WindowKind::Move && (v[2] < 1 || v[2] > 3 || v[3] < 1 || v[3] > 4)) return std::nullopt;
  r.window_class = std::move(*cls);
  r.title = std::move(*title);
  r.x = v[0];
  r.y = v[1];
  if (r.kind != WindowKind::Move) {
    r.button = v[2];
    r.action = v[3];
  }
  r.delay = *delay;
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
  if (r.kind != WindowKind::Move) {
    s += '|';
    append_number(s, r.button);
    s += '|';
    append_number(s, r.action);
  }
  s += ':';
  append_number(s, r.delay);
  s += ';';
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
  if (r.kind != WindowKind::Move && r.button >= 1 && r.button <= 3 && r.action >= 1 && r.action <= 4) {
    s += ' ';
    s += kButtonNames[static_cast<size_t>(r.button - 1)];
    s += kActionNames[static_cast<size_t>(r.action - 1)];
  }
  return s;
}

}  // namespace sk::script
