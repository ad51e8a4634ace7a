#include "ui/transparent.h"

#include <gtest/gtest.h>

namespace sk::transparent {
namespace {

TEST(Transparent, KindFromClassAndStyle) {
  struct Case {
    const char* cls;
    uint32_t style;
    Kind kind;
  };
  const Case cases[] = {
      {"Static", 0, Kind::Text},           {"STATIC", 0x50000000, Kind::Text},
      {"Button", 0x0, Kind::PushButton},   {"Button", 0x1, Kind::PushButton},  // default push button
      {"Button", 0x2, Kind::CheckBox},     {"Button", 0x3, Kind::CheckBox},    {"button", 0x5, Kind::CheckBox},
      {"Button", 0x6, Kind::CheckBox},     {"Button", 0x4, Kind::Radio},       {"Button", 0x9, Kind::Radio},
      {"Button", 0x1003, Kind::PushButton}, {"Button", 0x1009, Kind::PushButton},  // push-like
      {"Button", 0x7, Kind::Frame},        {"Button", 0xB, Kind::Frame},       // group box, owner-drawn
      {"Button", 0x8, Kind::None},         {"Button", 0x50010003, Kind::CheckBox},  // other bits ignored
      {"SysLink", 0, Kind::None},          {"ComboBox", 0, Kind::None},        {"SysListView32", 0, Kind::None},
      {"Afx:400000:8", 0, Kind::AfxText},  {"Afx", 0, Kind::None},             {"Edit", 0, Kind::None},
  };
  for (const Case& c : cases) EXPECT_EQ(kind_of(c.cls, c.style), c.kind) << c.cls << " " << std::hex << c.style;
  EXPECT_TRUE(treated(Kind::Radio));
  EXPECT_FALSE(treated(Kind::Frame));
}

TEST(Transparent, FormatFontAndGlyphCells) {
  EXPECT_EQ(draw_format({}), kDtSingleLine);
  EXPECT_EQ(draw_format({.horizontal = 1, .vertical = 1}), kDtCenter | kDtVCenter | kDtSingleLine);
  EXPECT_EQ(draw_format({.horizontal = 2, .vertical = 2, .word_wrap = true}), kDtRight | kDtBottom | kDtWordBreak);
  EXPECT_EQ(font_of({}).height, 12);
  const Font f = font_of({.font_size = 20, .bold = true, .underline = true});
  EXPECT_EQ(f.height, 20);
  EXPECT_EQ(f.weight, 700);
  EXPECT_TRUE(f.underline);
  EXPECT_FALSE(f.italic);

  EXPECT_EQ(glyph_cell(Kind::CheckBox, false, false, false), (Cell{0, 0}));
  EXPECT_EQ(glyph_cell(Kind::CheckBox, false, true, false), (Cell{0, 13}));
  EXPECT_EQ(glyph_cell(Kind::CheckBox, false, false, true), (Cell{0, 39}));
  EXPECT_EQ(glyph_cell(Kind::Radio, true, false, false), (Cell{32, 52}));
  EXPECT_EQ(glyph_cell(Kind::Radio, true, true, false), (Cell{32, 65}));
  EXPECT_EQ(glyph_cell(Kind::CheckBox, true, false, true), (Cell{0, 91}));
  // Every cell lies inside the strip.
  for (bool checked : {false, true})
    for (bool hot : {false, true})
      for (bool disabled : {false, true}) {
        const Cell c = glyph_cell(Kind::Radio, checked, hot, disabled);
        EXPECT_LE(c.x + kGlyphSize, kStripWidth);
        EXPECT_LE(c.y + kGlyphSize, kStripHeight);
      }
}

// Text over a dark picture turns white and over a light one black; our own texts keep their colour
// where it stands out, in an outline of the opposite brightness.
TEST(Transparent, TextReadsOverAnyPicture) {
  EXPECT_EQ(text_colour_over(0), kWhite);
  EXPECT_EQ(text_colour_over(127), kWhite);
  EXPECT_EQ(text_colour_over(128), kBlack);
  EXPECT_EQ(text_colour_over(255), kBlack);
  const struct {
    uint32_t text;
    uint32_t halo;
  } cases[] = {{kBlack, kWhite}, {kWhite, kBlack}, {0x0000FF /* red */, kWhite}, {0x00FFFF /* yellow */, kBlack},
               {0xFF0000 /* blue */, kWhite}, {0x00FF00 /* green */, kBlack}};
  for (const auto& c : cases) EXPECT_EQ(halo_colour(c.text), c.halo) << std::hex << c.text;
  // A control's own colour stays where it stands out from the ground, else black or white.
  EXPECT_EQ(readable_text_colour(kBlack, 230), kBlack);
  EXPECT_EQ(readable_text_colour(kBlack, 30), kWhite);
  EXPECT_EQ(readable_text_colour(0x0000FF /* red, brightness 76 */, 230), 0x0000FFu);
  EXPECT_EQ(readable_text_colour(0x0000FF, 60), kWhite);
  EXPECT_EQ(readable_text_colour(kWhite, 200), kBlack);
}

}  // namespace
}  // namespace sk::transparent
