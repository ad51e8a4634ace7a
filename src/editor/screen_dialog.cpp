/*
 * Converts between the screen-condition dialog's texts and a screen row, in both directions. A
 * submit fills empty number boxes, checks each value, and then formats the row and hands back the
 * normalised fields, or stops at the first bad value with a message. Colours are RRGGBB in the
 * texts and the row but 0x00BBGGRR for Windows, so the colour helpers swap the outer bytes. The
 * remaining functions settle picture names and the rectangle of a cut.
 */
#include "editor/screen_dialog.h"

#include "editor/texts.h"
#include "script/row_fields.h"
#include "support/file_name.h"
#include "support/text.h"

namespace sk::editor {
namespace {

// A digit's index is its value, which serves both reading and writing colours.
constexpr char kHex[] = "0123456789ABCDEF";

void fill_if_empty(std::string& field, std::string_view with) {
  if (field.empty()) field = with;
}

// The number of a box within [low, high], or nothing.
std::optional<int32_t> in_range(std::string_view text, int32_t low, int32_t high) {
  const auto n = script::fields::number(text);
  // Both bounds are included; text that is no number gives nothing, just like a number outside
  // them.
  return n && *n >= low && *n <= high ? n : std::nullopt;
}

Message refusal(std::string text) {
  return Message{std::move(text), std::string(texts::kScreenRefusedTitle), MessageIcon::Warning};
}

// 0xRRGGBB of six hex digits after an optional '#'.
std::optional<uint32_t> colour_rgb(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  uint32_t v = 0;
  for (char c : text) {
    const char u = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    // The length 16 leaves out the terminating zero, so a NUL character in the text is refused
    // rather than read as digit 16.
    const char* d = std::char_traits<char>::find(kHex, 16, u);
    if (!d) return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(d - kHex);
  }
  return v;
}

// Its own inverse, so it serves both directions: 0xFF8800 becomes 0x0088FF and back again.
uint32_t swap_red_blue(uint32_t c) { return (c & 0x00FF00) | (c >> 16 & 0xFF) | (c & 0xFF) << 16; }

std::string rgb_text(uint32_t rgb) {
  std::string s;
  // Starts at the top digit of 24 bits, so leading zeros are kept: 0x00FF00 gives "00FF00".
  for (int shift = 20; shift >= 0; shift -= 4) s += kHex[rgb >> shift & 15];
  return s;
}

}  // namespace

ScreenSubmitted submit(ScreenFields f) {
  // Copied before any box is filled, so a refusal hands back exactly what was typed.
  const ScreenFields typed = f;
  const ScreenFields initial;
  // The colour and the file name are not in this list: left empty, they are refused below instead
  // of replaced.
  for (auto member : {&ScreenFields::x, &ScreenFields::y, &ScreenFields::x1, &ScreenFields::y1, &ScreenFields::x2,
                      &ScreenFields::y2, &ScreenFields::tolerance, &ScreenFields::wait, &ScreenFields::delay})
    fill_if_empty(f.*member, initial.*member);
  const auto refused = [&typed](std::string_view why) { return ScreenSubmitted{typed, std::nullopt, refusal(std::string(why))}; };

  script::ScreenRow r;
  const auto tolerance = in_range(f.tolerance, 0, 255);
  if (!tolerance) return refused(texts::kToleranceRange);
  const auto wait = in_range(f.wait, 0, INT32_MAX);
  if (!wait) return refused(texts::kWaitRange);
  const auto delay = in_range(f.delay, 0, INT32_MAX);
  if (!delay) return refused(texts::kScreenDelayRange);
  r.tolerance = *tolerance;
  r.wait = *wait;
  r.delay = *delay;
  // Only the chosen kind's boxes are checked from here on; a bad text in the other kind's boxes
  // does not block the submit.
  if (!f.picture) {
    const auto x = in_range(f.x, INT32_MIN, INT32_MAX), y = in_range(f.y, INT32_MIN, INT32_MAX);
    if (!x || !y) return refused(texts::kCoordinateRange);
    const auto rgb = colour_rgb(f.colour);
    if (!rgb) return refused(texts::kColourFormat);
    r.kind = script::ScreenKind::Pixel;
    r.x = *x;
    r.y = *y;
    r.colour = *rgb;
    f.colour = rgb_text(*rgb);
  } else {
    if (f.file.empty()) return refused(texts::kPictureMissing);
    const auto file = picture_file_name(f.file);
    if (!file) return {typed, std::nullopt, picture_name_refusal(f.file)};
    std::array<int32_t, 4> rect{};
    const std::string* boxes[] = {&f.x1, &f.y1, &f.x2, &f.y2};
    for (size_t i = 0; i < rect.size(); ++i) {
      const auto n = in_range(*boxes[i], INT32_MIN, INT32_MAX);
      if (!n) return refused(texts::kCoordinateRange);
      rect[i] = *n;
    }
    r.kind = script::ScreenKind::Picture;
    r.file = *file;
    r.x1 = rect[0], r.y1 = rect[1], r.x2 = rect[2], r.y2 = rect[3];
    // A rectangle needs positive width and height unless it stands for the whole screen: 10,10 to
    // 10,50 is refused for having no width.
    if (!r.whole_screen() && (r.x2 <= r.x1 || r.y2 <= r.y1)) return refused(texts::kAreaOrder);
    // An action number outside the list, such as -1 for no selection, becomes 0 instead of a
    // refusal.
    r.action = f.action >= 0 && static_cast<size_t>(f.action) < kPictureActionItems.size() ? f.action : 0;
    f.action = r.action;
    f.file = *file;
  }
  return {std::move(f), script::Row{script::format_screen_row(r), script::describe_screen_row(r)}, std::nullopt};
}

// Boxes of the kind the row does not use keep their initial texts.
ScreenFields screen_fields(const script::ScreenRow& r) {
  ScreenFields f;
  f.picture = r.kind == script::ScreenKind::Picture;
  if (f.picture) {
    f.file = r.file;
    f.x1 = std::to_string(r.x1), f.y1 = std::to_string(r.y1), f.x2 = std::to_string(r.x2), f.y2 = std::to_string(r.y2);
    f.action = r.action;
  } else {
    f.x = std::to_string(r.x), f.y = std::to_string(r.y);
    f.colour = rgb_text(r.colour);
  }
  f.tolerance = std::to_string(r.tolerance);
  f.wait = std::to_string(r.wait);
  f.delay = std::to_string(r.delay);
  return f;
}

// The top byte is masked off before the swap.
std::string colour_text(uint32_t bgr) { return rgb_text(swap_red_blue(bgr & 0xFFFFFF)); }

std::optional<uint32_t> colour_bgr(std::string_view text) {
  const auto rgb = colour_rgb(text);
  return rgb ? std::optional(swap_red_blue(*rgb)) : std::nullopt;
}

std::optional<std::string> picture_file_name(std::string_view typed) {
  if (!is_plain_file_name(typed)) return std::nullopt;
  std::string name(typed);
  // A name shorter than four characters has no extension to compare and gets ".png": "a" becomes
  // "a.png".
  const std::string_view ext = typed.size() >= 4 ? typed.substr(typed.size() - 4) : std::string_view();
  if (!equal_ignoring_ascii_case(ext, ".png") && !equal_ignoring_ascii_case(ext, ".bmp")) name += ".png";
  // Checked again, since the added extension makes it a different name from the one tested above.
  if (!is_plain_file_name(name)) return std::nullopt;
  return name;
}

Message picture_name_refusal(std::string_view typed) {
  return refusal(std::string(typed) + std::string(texts::kPictureNameRefused));
}

std::string proposed_picture_name(const std::filesystem::path& dir) {
  for (int n = 1;; ++n) {
    std::string name = "图片" + std::to_string(n) + ".png";
    std::error_code ec;
    // An error while looking counts as not existing, so an unreadable folder ends the loop instead
    // of running it forever.
    if (!std::filesystem::exists(script::script_path(dir, name), ec)) return name;
  }
}

std::optional<CutArea> cut_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const auto low = [](int32_t a, int32_t b) { return a < b ? a : b; };
  // Subtracted in 64 bits, as the difference of two 32-bit coordinates can overflow. Dragging from
  // 50,80 to 10,20 gives -40 and -60, hence left 10, top 20, width 40 and height 60.
  const int64_t w = static_cast<int64_t>(x2) - x1, h = static_cast<int64_t>(y2) - y1;
  if (w == 0 || h == 0) return std::nullopt;
  return CutArea{low(x1, x2), low(y1, y2), static_cast<int32_t>(w < 0 ? -w : w), static_cast<int32_t>(h < 0 ? -h : h)};
}

}  // namespace sk::editor
