// Finding a picture in a haystack of pixels: where it is, within which tolerance, with which pixels
// left out, and the same answers as the plain nested loops over many made-up cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/picture_search.h"

namespace sk::image {
void PrintTo(const Spot& s, std::ostream* os) { *os << "(" << s.x << ", " << s.y << ")"; }
}  // namespace sk::image

namespace {

using sk::image::find;
using sk::image::find_plain;
using sk::image::Image;
using sk::image::Needle;
using sk::image::PixelsView;
using sk::image::Spot;
using sk::image::view_of;

uint32_t bgra(int r, int g, int b, int a = 255) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
         static_cast<uint32_t>(b);
}

// Random colours and random alpha bytes (a screen capture's fourth byte means nothing): any piece of
// a few pixels cut from it is found only where it was cut.
Image noise(int w, int h, uint32_t seed) {
  std::mt19937 random(seed);
  Image im{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  for (uint32_t& p : im.bgra) p = static_cast<uint32_t>(random());
  return im;
}

Image flat(int w, int h, uint32_t colour) { return {w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour)}; }

// The w x h piece at (x, y), every pixel made opaque so that all of them count.
Image cut(const Image& from, int x, int y, int w, int h) {
  Image out{w, h, {}};
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.bgra.push_back(from.at(x + i, y + j) | 0xFF000000u);
  return out;
}

void paste(Image& into, const Image& piece, int x, int y) {
  for (int j = 0; j < piece.height; ++j)
    for (int i = 0; i < piece.width; ++i) into.bgra[static_cast<size_t>(y + j) * into.width + x + i] = piece.at(i, j);
}

uint32_t& pixel(Image& im, int x, int y) { return im.bgra[static_cast<size_t>(y) * im.width + x]; }

// find(), its one-place-at-a-time form of the i686 build, and the plain loops: all must agree.
std::optional<Spot> search(PixelsView hay, const Image& picture, int tolerance) {
  const Needle needle(picture);
  const auto fast = find(hay, needle, tolerance);
  EXPECT_EQ(fast, find_plain(hay, picture, tolerance)) << "find() and the plain loops disagree";
  EXPECT_EQ(fast, sk::image::detail::find_pixelwise(hay, needle, tolerance)) << "the pixelwise form disagrees";
  return fast;
}
std::optional<Spot> search(const Image& hay, const Image& picture, int tolerance) {
  return search(view_of(hay), picture, tolerance);
}

TEST(PictureSearch, ChannelDistanceIsTheLargestDifferenceAlphaLeftOut) {
  struct Case {
    uint32_t a, b;
    int want;
  } cases[] = {
      {bgra(1, 2, 3, 0), bgra(1, 2, 3, 255), 0},
      {bgra(0, 0, 255), bgra(0, 0, 0), 255},
      {bgra(0, 255, 0), bgra(0, 0, 0), 255},
      {bgra(255, 0, 0), bgra(0, 0, 0), 255},
      {bgra(5, 10, 15), bgra(10, 5, 0), 15},
      {bgra(200, 100, 50), bgra(190, 112, 41), 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sk::image::channel_distance(c.a, c.b), c.want) << std::hex << c.a << " " << c.b;
    EXPECT_EQ(sk::image::channel_distance(c.b, c.a), c.want) << std::hex << c.b << " " << c.a;
  }
}

TEST(PictureSearch, NeedleSizeAndEmptiness) {
  Image holes = flat(3, 2, bgra(9, 9, 9, 0));
  EXPECT_TRUE(Needle(holes).empty()) << "every pixel \"don't care\"";
  EXPECT_EQ(Needle(holes).width(), 3);
  EXPECT_EQ(Needle(holes).height(), 2);
  pixel(holes, 2, 1) = bgra(9, 9, 9, 1);
  EXPECT_FALSE(Needle(holes).empty()) << "any alpha but 0 counts";
  EXPECT_TRUE(Needle(Image{}).empty());
  EXPECT_TRUE(Needle(Image{2, 2, std::vector<uint32_t>(3, bgra(1, 1, 1))}).empty()) << "pixels missing";
}

// Cut at every edge and corner, and inside, of haystacks wide enough for the 16-pixel blocks and not.
TEST(PictureSearch, FindsAPieceWhereverItWasCut) {
  for (auto [hw, hh, w, h] : {std::array{70, 40, 21, 5}, {70, 40, 6, 3}, {30, 20, 1, 1}, {19, 9, 17, 2}, {40, 33, 40, 33}}) {
    const Image hay = noise(hw, hh, static_cast<uint32_t>(hw * 100 + w));
    const int right = hw - w, bottom = hh - h;
    for (auto [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}, {right / 2, 0}, {0, bottom / 2},
                        {right, bottom / 2}, {right / 2, bottom}, {right / 3, bottom / 2}}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(x) + "," + std::to_string(y));
      EXPECT_EQ(search(hay, cut(hay, x, y, w, h), 0), (Spot{x, y}));
    }
  }
}

// One pixel of the needle moved off the haystack's by `by` in some channels: found with that tolerance,
// not with one less. The pixel sits in a first, last and middle column, so it is met by the probes, in
// a 16-pixel block, in the block moved back to end the row, and in the single-pixel tail.
TEST(PictureSearch, ToleranceIsInclusivePerChannel) {
  struct Case {
    const char* name;
    int r, g, b;  // the haystack pixel's channels
    int dr, dg, db;  // the needle's differences
  } cases[] = {
      {"red up by 1", 100, 100, 100, 1, 0, 0},
      {"green down by 16", 100, 100, 100, 0, -16, 0},
      {"blue up to 255", 100, 100, 250, 0, 0, 5},
      {"red down to 0", 12, 100, 100, -12, 0, 0},
      {"two channels by 9: the largest counts, not the sum", 50, 60, 70, 9, 0, -9},
      {"three channels, 20 the largest", 50, 60, 70, -3, 20, 11},
  };
  for (auto [w, h] : {std::pair{21, 4}, {7, 3}, {3, 2}}) {
    const Image hay_base = noise(64, 24, static_cast<uint32_t>(w));
    for (auto [px, py] : {std::pair{0, 0}, {w - 1, h - 1}, {w / 2, h / 2}}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", needle " + std::to_string(w) + "x" + std::to_string(h) + ", pixel " +
                     std::to_string(px) + "," + std::to_string(py));
        Image hay = hay_base;
        const int x = 64 - w - 5, y = 24 - h - 3;
        pixel(hay, x + px, y + py) = bgra(c.r, c.g, c.b, 0x31);
        Image needle = cut(hay, x, y, w, h);
        pixel(needle, px, py) = bgra(c.r + c.dr, c.g + c.dg, c.b + c.db, 0x80);
        const int by = std::max({std::abs(c.dr), std::abs(c.dg), std::abs(c.db)});
        EXPECT_EQ(search(hay, needle, by), (Spot{x, y}));
        EXPECT_EQ(search(hay, needle, by - 1), std::nullopt);
      }
    }
  }
}

// Pixels with alpha 0 may differ from the haystack by anything; made opaque, they count again.
TEST(PictureSearch, DontCarePixelsAreLeftOut) {
  const Image hay = noise(80, 30, 7);
  struct Case {
    const char* name;
    bool (*masked)(int x, int y, int w, int h);
  } cases[] = {
      {"a frame", [](int x, int y, int w, int h) { return x == 0 || y == 0 || x == w - 1 || y == h - 1; }},
      {"a checkerboard", [](int x, int y, int, int) { return (x + y) % 2 == 0; }},
      {"all but the last pixel", [](int x, int y, int w, int h) { return x != w - 1 || y != h - 1; }},
      {"the whole top row and left column", [](int x, int y, int, int) { return x == 0 || y == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image needle = cut(hay, 51, 20, 24, 6), opaque = needle;
    for (int y = 0; y < needle.height; ++y)
      for (int x = 0; x < needle.width; ++x) {
        if (!c.masked(x, y, needle.width, needle.height)) continue;
        pixel(needle, x, y) = ~pixel(needle, x, y) & 0x00FFFFFFu;  // the opposite colour, alpha 0
        pixel(opaque, x, y) = pixel(needle, x, y) | 0xFF000000u;
      }
    EXPECT_EQ(search(hay, needle, 0), (Spot{51, 20}));
    EXPECT_EQ(search(hay, opaque, 100), std::nullopt);
  }
}

TEST(PictureSearch, NothingIsFound) {
  const Image hay = noise(50, 20, 3);
  const Image piece = cut(hay, 10, 5, 8, 4);
  Image elsewhere = noise(8, 4, 4);
  for (uint32_t& p : elsewhere.bgra) p |= 0xFF000000u;
  const Image holes = flat(3, 3, bgra(1, 2, 3, 0));
  const Image grey = flat(50, 20, bgra(7, 7, 7));
  struct Case {
    const char* name;
    PixelsView hay;
    Image picture;
    int tolerance;
  } cases[] = {
      {"a picture not there", view_of(hay), elsewhere, 0},
      {"a needle wider than the haystack", view_of(grey), flat(51, 1, bgra(7, 7, 7)), 255},
      {"a needle taller than the haystack", view_of(grey), flat(1, 21, bgra(7, 7, 7)), 255},
      {"only \"don't care\" pixels", view_of(hay), holes, 255},
      {"an empty picture", view_of(hay), Image{}, 255},
      {"no haystack pixels", PixelsView{nullptr, 50, 20, 50}, piece, 255},
      {"a stride shorter than the width", PixelsView{hay.bgra.data(), 50, 20, 49}, piece, 255},
      {"a haystack of no rows", PixelsView{hay.bgra.data(), 50, 0, 50}, piece, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(search(c.hay, c.picture, c.tolerance), std::nullopt) << c.name;
  EXPECT_EQ(search(hay, piece, 0), (Spot{10, 5})) << "the same haystack does hold the piece";
  EXPECT_EQ(search(grey, flat(50, 20, bgra(7, 7, 7)), 0), (Spot{0, 0})) << "a needle as large as the haystack";
}

// Of two places that match, the top-most wins, then the left-most: also when the later one matches
// exactly and the earlier only within the tolerance.
TEST(PictureSearch, FirstPlaceWins) {
  const Image piece = cut(noise(6, 5, 11), 0, 0, 6, 5);
  Image near = piece;
  for (uint32_t& p : near.bgra) p ^= 0x00010101u;  // each channel off by one
  struct Case {
    const char* name;
    Spot a, b;
    Spot want;
  } cases[] = {
      {"same row: the left one", {30, 12}, {10, 12}, {10, 12}},
      {"the upper one, though further right", {5, 20}, {40, 3}, {40, 3}},
      {"side by side", {16, 12}, {10, 12}, {10, 12}},
      {"one row apart, the lower further left", {20, 9}, {5, 10}, {20, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image hay = flat(60, 30, bgra(200, 200, 200));
    paste(hay, piece, c.b.x, c.b.y);
    paste(hay, piece, c.a.x, c.a.y);
    EXPECT_EQ(search(hay, piece, 0), c.want);
    const Spot other = c.want == c.a ? c.b : c.a;
    Image approximate = flat(60, 30, bgra(200, 200, 200));
    paste(approximate, piece, other.x, other.y);
    paste(approximate, near, c.want.x, c.want.y);
    EXPECT_EQ(search(approximate, piece, 0), other) << "only the exact copy at tolerance 0";
    EXPECT_EQ(search(approximate, piece, 1), c.want) << "the earlier, near copy within 1";
  }
}

// A view of part of a larger picture: places are counted from the view's corner, and pixels beside
// the view, though in memory, are never part of it.
TEST(PictureSearch, ViewsOfPartOfAPicture) {
  const Image big = noise(100, 50, 21);
  const PixelsView part{big.bgra.data() + 10 * 100 + 30, 40, 25, 100};  // x 30-69, y 10-34
  struct Case {
    const char* name;
    int x, y;  // where the piece is cut from the big picture
    std::optional<Spot> want;
  } cases[] = {
      {"inside", 45, 20, Spot{15, 10}},
      {"at the view's corner", 30, 10, Spot{0, 0}},
      {"at the view's far corner", 64, 30, Spot{34, 20}},
      {"across its right edge", 66, 20, std::nullopt},
      {"across its bottom edge", 40, 31, std::nullopt},
      {"left of it", 24, 20, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Image piece = cut(big, c.x, c.y, 6, 5);
    EXPECT_EQ(search(part, piece, 0), c.want);
    EXPECT_EQ(search(big, piece, 0), (Spot{c.x, c.y})) << "found in the whole picture";
  }
}

TEST(PictureSearch, OnePixelNeedle) {
  Image hay = flat(40, 10, bgra(10, 20, 30, 0));
  pixel(hay, 33, 2) = bgra(12, 20, 30, 0);
  pixel(hay, 5, 7) = bgra(11, 20, 30, 0x77);
  pixel(hay, 17, 7) = bgra(99, 99, 99, 0);
  const Image dot{1, 1, {bgra(11, 20, 30)}};
  EXPECT_EQ(search(hay, dot, 0), (Spot{5, 7}));
  EXPECT_EQ(search(hay, dot, 1), (Spot{0, 0}));
  EXPECT_EQ(search(hay, Image{1, 1, {bgra(99, 99, 99, 3)}}, 0), (Spot{17, 7}));
  EXPECT_EQ(search(hay, Image{1, 1, {bgra(12, 20, 30)}}, 0), (Spot{33, 2}));
  // The whole range: only 255 reaches from black to white.
  const Image black_white{2, 1, {bgra(255, 255, 255), bgra(0, 0, 0)}};
  EXPECT_EQ(search(black_white, Image{1, 1, {bgra(0, 0, 0)}}, 254), (Spot{1, 0}));
  EXPECT_EQ(search(black_white, Image{1, 1, {bgra(0, 0, 0)}}, 255), (Spot{0, 0}));
}

// Haystacks of a few colours in patches make near matches everywhere and true matches by chance;
// needles are cut from them, some changed and some with holes, some not cut at all. Tolerances
// include values outside 0-255, which count as the nearest end.
TEST(PictureSearch, AgreesWithThePlainLoopsOnMadeUpCases) {
  int found = 0, missing = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    const int hw = 1 + below(70), hh = 1 + below(30);
    const uint32_t palette[] = {bgra(below(256), below(256), below(256)), bgra(40, 40, 40), bgra(41, 40, 38),
                                bgra(below(256), 40, 40)};
    const int colours = 1 + below(4), patch = 1 + below(6);
    Image hay{hw, hh, std::vector<uint32_t>(static_cast<size_t>(hw) * hh)};
    for (int y = 0; y < hh; ++y)
      for (int x = 0; x < hw; ++x) {
        const int k = below(3) == 0 ? below(colours) : (x / patch + y / patch) % colours;
        pixel(hay, x, y) = palette[k] ^ static_cast<uint32_t>(below(256)) << 24;
      }
    const int w = 1 + below(std::min(hw, 20)), h = 1 + below(std::min(hh, 8));
    Image needle = cut(hay, below(hw - w + 1), below(hh - h + 1), w, h);
    if (below(4) == 0) pixel(needle, below(w), below(h)) = palette[below(4)] | 0xFF000000u;
    if (below(3) == 0)
      for (uint32_t& p : needle.bgra)
        if (below(3) == 0) p = 0x00FFFFFFu & static_cast<uint32_t>(random());
    if (below(8) == 0) needle = cut(noise(w, h, seed), 0, 0, w, h);
    static constexpr int kTolerances[] = {-5, 0, 0, 1, 2, 3, 40, 255, 300};
    const int tolerance = kTolerances[below(9)];
    SCOPED_TRACE("seed " + std::to_string(seed));
    (search(hay, needle, tolerance) ? found : missing)++;
  }
  // Both answers occur often, so agreement on each says something.
  EXPECT_GT(found, 100);
  EXPECT_GT(missing, 20);
}

}  // namespace
