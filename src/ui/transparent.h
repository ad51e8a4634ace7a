#pragma once
// Which controls draw themselves over the window's background, and how: the control kind from its
// class and style, the text format, the font and the glyph cell of a check box or radio button.
#include <cstdint>
#include <string_view>

namespace sk::transparent {

enum class Kind { None = 0, Text = 1, PushButton = 3, Frame = 4, CheckBox = 5, Radio = 6, AfxText = 99 };

// From the window class name (letter case ignored) and, for buttons, the style bits.
Kind kind_of(std::string_view class_name, uint32_t style);
// Static texts, check boxes and radio buttons are drawn by us; the rest is left alone.
bool treated(Kind kind);

struct Options {
  int horizontal = 0;  // 0 left, 1 centre, 2 right
  int vertical = 0;    // 0 top, 1 centre, 2 bottom
  bool word_wrap = false;
  uint32_t text_color = 0;  // COLORREF
  int font_size = 0;        // 0 means 12
  bool bold = false, underline = false, italic = false;
};

// DrawText flags (the values of DT_LEFT ... DT_SINGLELINE).
inline constexpr uint32_t kDtCenter = 0x1, kDtRight = 0x2, kDtVCenter = 0x4, kDtBottom = 0x8, kDtWordBreak = 0x10,
                          kDtSingleLine = 0x20;
uint32_t draw_format(const Options& options);
// A button's text, beside its glyph: centred vertically on one line.
inline constexpr uint32_t kButtonFormat = kDtVCenter | kDtSingleLine;
inline constexpr int kButtonTextLeft = 15;

struct Font {
  int height = 12;
  int weight = 400;
  bool italic = false, underline = false;
};
Font font_of(const Options& options);

// The 13x13 cell of the glyph strip (72x198): check boxes at x 0, radio buttons at x 32; y 52 when
// checked, then 13 more when the pointer is over it, or 39 more when disabled.
inline constexpr int kGlyphSize = 13;
inline constexpr int kStripWidth = 72, kStripHeight = 198;
struct Cell {
  int x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};
Cell glyph_cell(Kind kind, bool checked, bool hot, bool disabled);

// Text over a picture stays readable whatever the picture: the texts the system draws take black
// over a light part and white over a dark one (by the mean brightness, 0 to 255, beneath them), and
// the texts we draw ourselves keep their colour inside a one-pixel outline of the opposite one.
inline constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;  // COLORREF
uint32_t text_colour_over(int mean_luma);
uint32_t halo_colour(uint32_t text_colour);
// A control's own text colour where it stands out from the ground beneath (brightness 0 to 255), or
// else text_colour_over() that ground: black check-box captions turn white over a dark picture.
uint32_t readable_text_colour(uint32_t wanted, int ground_luma);

}  // namespace sk::transparent
