// The carried pictures, read from resources and decoded as the program does: every background and
// the template under its name, and the glyph strip's cells where the transparent controls look for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/presentation.h"
#include "support/handle_win.h"
#include "support/image.h"
#include "support/resource_win.h"
#include "support/wide_win.h"

namespace sk {
namespace {

TEST(PicturesWin, EveryBackgroundAndTheTemplateDecodeFromResources) {
  std::vector<std::string> names;
  for (int n = 1; n <= presentation::kSkinCount; ++n) names.push_back(presentation::skin_resource(n).value());
  names.push_back("SKINTEMPLATE");
  std::set<uint64_t> distinct;  // FNV-1a of each picture's bytes
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto bytes = resource_bytes(widen(name).c_str(), RT_RCDATA);
    ASSERT_FALSE(bytes.empty());
    const auto picture = image::decode_jpeg(bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 900);
    EXPECT_EQ(picture->height, 620);
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
    distinct.insert(hash);
    // Light enough for black text: no pixel darker than a mid grey.
    int darkest = 255;
    // Luma with weights that add up to 10000, so white gives 255. Full green passes with 255 *
    // 7152 / 10000 = 182, while full red gives 54 and fails. The top byte is ignored.
    for (uint32_t p : picture->bgra)
      darkest = std::min(darkest, static_cast<int>((p >> 16 & 0xFF) * 2126 + (p >> 8 & 0xFF) * 7152 + (p & 0xFF) * 722) / 10000);
    EXPECT_GE(darkest, 160);
  }
  // Two names carrying the same picture would leave fewer hashes than names.
  EXPECT_EQ(distinct.size(), names.size());
  EXPECT_TRUE(resource_bytes(L"SKIN16", RT_RCDATA).empty());
}

TEST(PicturesWin, GlyphStripHasEveryStateWhereTheControlsLook) {
  GdiHandle strip{
      LoadImageW(GetModuleHandleW(nullptr), L"GLYPHS", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)};
  ASSERT_TRUE(strip);
  DIBSECTION dib{};
  // GetObjectW fills the whole DIBSECTION only for a DIB section, which LR_CREATEDIBSECTION asks
  // for; this must hold before bmBits is read.
  ASSERT_EQ(GetObjectW(strip.get(), sizeof dib, &dib), static_cast<int>(sizeof dib));
  ASSERT_EQ(dib.dsBm.bmWidth, 72);
  ASSERT_EQ(dib.dsBm.bmHeight, 198);
  ASSERT_EQ(dib.dsBm.bmBitsPixel, 24);
  const auto* bits = static_cast<const uint8_t*>(dib.dsBm.bmBits);
  auto pixel = [&](int x, int y) {  // bottom-up rows, B G R
    // The top row, y = 0, is stored last, as row 197. Rows are stepped by bmWidthBytes, the stride
    // with its padding.
    const uint8_t* p = bits + static_cast<size_t>(197 - y) * dib.dsBm.bmWidthBytes + x * 3;
    return RGB(p[2], p[1], p[0]);
  };
  const COLORREF magenta = RGB(255, 0, 255);
  auto cell = [&](int x0, int y0) {
    // Row by row, so the pixel at (x, y) of a cell is c[y * 13 + x].
    std::vector<COLORREF> c;
    for (int y = y0; y < y0 + 13; ++y)
      for (int x = x0; x < x0 + 13; ++x) c.push_back(pixel(x, y));
    return c;
  };

  std::set<int> used_rows;
  std::set<std::vector<COLORREF>> looks;
  for (bool checked : {false, true})
    for (int state = 0; state < 3; ++state) {  // normal, hot, disabled
      const bool hot = state == 1, disabled = state == 2;
      // Unchecked cells start at rows 0, 13 and 39, checked ones at 52, 65 and 91. The slots at 26
      // and 78 are skipped, so the last loop expects them to be plain magenta.
      const int y = (checked ? 52 : 0) + (hot ? 13 : disabled ? 39 : 0);
      SCOPED_TRACE("row " + std::to_string(y));
      for (int dy = 0; dy < 13; ++dy) used_rows.insert(y + dy);
      const auto box = cell(0, y), radio = cell(32, y);
      EXPECT_EQ(std::count(box.begin(), box.end(), magenta), 0) << "check boxes are opaque";
      for (auto [x, yy] : {std::pair{0, 0}, {12, 0}, {0, 12}, {12, 12}})
        EXPECT_EQ(radio[yy * 13 + x], magenta) << "radio corner " << x << "," << yy;
      EXPECT_NE(radio[6 * 13 + 6], magenta);
      EXPECT_NE(radio[6 * 13 + 0], magenta) << "the round glyph fills its cell's width";
      looks.insert(box);
      looks.insert(radio);
    }
  // Two check values, three states and two glyph kinds make 12; any two equal cells would shrink
  // the set.
  EXPECT_EQ(looks.size(), 12u) << "every state looks different";

  for (int y = 0; y < 198; ++y)
    for (int x = 0; x < 72; ++x) {
      // Check boxes take columns 0 to 12, radio buttons 32 to 44.
      const bool in_cell = used_rows.count(y) && (x < 13 || (x >= 32 && x < 45));
      if (!in_cell) {
        // ASSERT ends the test at the first stray pixel; a misplaced strip could otherwise report
        // thousands.
        ASSERT_EQ(pixel(x, y), magenta) << "unused pixel " << x << "," << y;
      }
    }
}

}  // namespace
}  // namespace sk
