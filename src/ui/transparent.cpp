/*
 * Turns a control's class, style and options into the plain values a painter needs: kind, DrawText
 * flags, font, glyph position and colours. Nothing here keeps state or calls the system. The
 * colour choices share one brightness scale, split at 128 between black and white.
 */
#include "ui/transparent.h"

#include <array>

#include "support/text.h"

namespace sk::transparent {
namespace {

constexpr uint32_t kPushLike = 0x1000;

}  // namespace

// The low five bits hold the button type. Type 7, a group box, reaches the default branch and
// gives Frame, while type 8 has none of the three lowest bits and gives None.
Kind kind_of(std::string_view class_name, uint32_t style) {
  if (equal_ignoring_ascii_case(class_name, "Static")) return Kind::Text;
  if (class_name.size() >= 4 && equal_ignoring_ascii_case(class_name.substr(0, 4), "Afx:")) return Kind::AfxText;
  if (!equal_ignoring_ascii_case(class_name, "Button")) return Kind::None;
  const uint32_t type = style & 0x1F;
  const bool push_like = (style & kPushLike) != 0;
  switch (type) {
    case 0: case 1: return Kind::PushButton;
    case 2: case 3: case 5: case 6: return push_like ? Kind::PushButton : Kind::CheckBox;
    case 4: case 9: return push_like ? Kind::PushButton : Kind::Radio;
    default: return (type & 0x7) != 0 ? Kind::Frame : Kind::None;
  }
}

bool treated(Kind kind) {
  return kind == Kind::Text || kind == Kind::CheckBox || kind == Kind::Radio || kind == Kind::AfxText;
}

uint32_t draw_format(const Options& o) {
  constexpr std::array<uint32_t, 3> h{0, kDtCenter, kDtRight}, v{0, kDtVCenter, kDtBottom};
  // An index outside 0..2 gives 0, which means left or top.
  const auto pick = [](const std::array<uint32_t, 3>& a, int i) { return i >= 0 && i < 3 ? a[static_cast<size_t>(i)] : 0u; };
  return pick(h, o.horizontal) | pick(v, o.vertical) | (o.word_wrap ? kDtWordBreak : kDtSingleLine);
}

Font font_of(const Options& o) {
  return {o.font_size == 0 ? 12 : o.font_size, o.bold ? 700 : 400, o.italic, o.underline};
}

Cell glyph_cell(Kind kind, bool checked, bool hot, bool disabled) {
  // Hot wins over disabled: a checked, hot radio button gives x 32, y 52 + 13 = 65.
  Cell c{kind == Kind::Radio ? 32 : 0, checked ? 52 : 0};
  if (hot) c.y += 13;
  else if (disabled) c.y += 39;
  return c;
}

uint32_t text_colour_over(int mean_luma) { return mean_luma < 128 ? kWhite : kBlack; }

namespace {

// COLORREF keeps red in the lowest byte. The weights add up to 1000, so white gives 255 and pure
// red 76.
int luma_of(uint32_t colour) {
  const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  return static_cast<int>((299 * r + 587 * g + 114 * b) / 1000);
}

}  // namespace

uint32_t halo_colour(uint32_t text_colour) { return text_colour_over(luma_of(text_colour)); }

uint32_t readable_text_colour(uint32_t wanted, int ground_luma) {
  constexpr int kEnoughContrast = 96;
  // Black over a ground of 60 differs by only 60 and turns white; over 96 it stays black.
  const int difference = luma_of(wanted) - ground_luma;
  return difference >= kEnoughContrast || difference <= -kEnoughContrast ? wanted : text_colour_over(ground_luma);
}

}  // namespace sk::transparent
