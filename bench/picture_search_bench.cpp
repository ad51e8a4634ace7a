// Picture search on a 1920x1080 capture: find() and its pixelwise form against the plain nested loops,
// each case's picture cut from near the bottom-right corner (or not there at all), on two kinds of
// screen: a textured one (photos, gradients: every colour rare) and a flat window-like one (large
// single-colour areas, rows of text in a few glyphs, so the picture's colours are everywhere and near
// matches abound).
#include "support/picture_search.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "timing.h"

namespace {

using sk::image::Image;

constexpr int kWidth = 1920, kHeight = 1080, kRuns = 7;

uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

void fill(Image& im, int x, int y, int w, int h, uint32_t colour) {
  for (int j = std::max(y, 0); j < std::min(y + h, im.height); ++j)
    for (int i = std::max(x, 0); i < std::min(x + w, im.width); ++i) im.bgra[static_cast<size_t>(j) * im.width + i] = colour;
}

// Smooth colour fields with per-pixel grain and a few framed areas of their own texture.
Image textured(uint32_t seed) {
  std::mt19937 random(seed);
  Image im{kWidth, kHeight, std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight)};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int grain = static_cast<int>(random() % 25) - 12;
      im.bgra[static_cast<size_t>(y) * kWidth + x] =
          rgb(60 + x / 12 + grain, 90 + y / 9 + (x * y) % 37 + grain, 180 - x / 15 + y / 20 - grain);
    }
  for (int k = 0; k < 12; ++k) {
    const int x = static_cast<int>(random() % 1600), y = static_cast<int>(random() % 800);
    const int w = 100 + static_cast<int>(random() % 300), h = 80 + static_cast<int>(random() % 250);
    const int r = static_cast<int>(random() % 256), g = static_cast<int>(random() % 256), b = static_cast<int>(random() % 256);
    for (int j = y; j < std::min(y + h, kHeight); ++j)
      for (int i = x; i < std::min(x + w, kWidth); ++i) {
        const int grain = static_cast<int>(random() % 41) - 20;
        im.bgra[static_cast<size_t>(j) * kWidth + i] = rgb(r + grain, g - grain, b + grain / 2);
      }
  }
  return im;
}

// A window-like screen: grey background, white panels framed in grey, and in them lines of text set
// from an alphabet of 24 glyphs of black and anti-aliasing grey.
Image flat_ui(uint32_t seed) {
  std::mt19937 random(seed);
  Image im{kWidth, kHeight, std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight, rgb(240, 240, 240))};
  constexpr int kGlyphW = 7, kGlyphH = 11;
  std::vector<std::vector<uint32_t>> glyphs(24);
  for (auto& g : glyphs) {
    g.resize(kGlyphW * kGlyphH, rgb(255, 255, 255));
    for (int k = 0; k < 18; ++k) g[random() % g.size()] = random() % 3 ? rgb(0, 0, 0) : rgb(128, 128, 128);
  }
  auto panel = [&](int x, int y, int w, int h) {
    fill(im, x, y, w, h, rgb(160, 160, 160));
    fill(im, x + 1, y + 1, w - 2, h - 2, rgb(255, 255, 255));
    for (int line = y + 8; line + kGlyphH < y + h - 6; line += 17)
      for (int gx = x + 10; gx + kGlyphW < x + w - 10; gx += kGlyphW + 1) {
        if (random() % 7 == 0) continue;  // a space
        const auto& g = glyphs[random() % glyphs.size()];
        for (int j = 0; j < kGlyphH; ++j)
          for (int i = 0; i < kGlyphW; ++i) im.bgra[static_cast<size_t>(line + j) * kWidth + gx + i] = g[j * kGlyphW + i];
      }
  };
  for (int k = 0; k < 14; ++k)
    panel(static_cast<int>(random() % 1500), static_cast<int>(random() % 700), 200 + static_cast<int>(random() % 250),
          150 + static_cast<int>(random() % 200));
  panel(1560, 780, 350, 290);  // under the bottom-right pictures
  return im;
}

Image cut(const Image& from, int x, int y, int w, int h) {
  Image out{w, h, {}};
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.bgra.push_back(from.at(x + i, y + j) | 0xFF000000u);
  return out;
}

// Every cared-for pixel moved by up to `by` per channel, and the corners outside the inscribed
// circle left out (and scrambled, so they would not match if they counted).
Image roughened(Image im, int by, uint32_t seed) {
  std::mt19937 random(seed);
  const double cx = (im.width - 1) / 2.0, cy = (im.height - 1) / 2.0, r2 = cx * cx;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      uint32_t& p = im.bgra[static_cast<size_t>(y) * im.width + x];
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r2) {
        p = static_cast<uint32_t>(random()) & 0x00FFFFFFu;
        continue;
      }
      auto move = [&](int c) { return std::clamp(c + static_cast<int>(random() % (2 * by + 1)) - by, 0, 255); };
      p = rgb(move(p >> 16 & 0xFF), move(p >> 8 & 0xFF), move(p & 0xFF));
    }
  return im;
}

// The same picture with its bottom-right 4x4 pixels changed: it matches nowhere, though nearly.
Image spoiled(Image im) {
  for (int y = im.height - 4; y < im.height; ++y)
    for (int x = im.width - 4; x < im.width; ++x) im.bgra[static_cast<size_t>(y) * im.width + x] ^= 0x00808080u;
  return im;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string spot(const std::optional<sk::image::Spot>& s) {
  return s ? std::to_string(s->x) + "," + std::to_string(s->y) : "none";
}

void run(const char* screen, const Image& hay, const char* name, const Image& picture, int tolerance) {
  const auto view = sk::image::view_of(hay);
  std::vector<double> prepare, fast, pixelwise, plain;
  std::optional<sk::image::Spot> a, b, c;
  for (int i = 0; i < kRuns; ++i) {
    std::optional<sk::image::Needle> needle;
    prepare.push_back(bench::millis([&] { needle.emplace(picture); }));
    fast.push_back(bench::millis([&] { a = sk::image::find(view, *needle, tolerance); }));
    pixelwise.push_back(bench::millis([&] { c = sk::image::detail::find_pixelwise(view, *needle, tolerance); }));
  }
  for (int i = 0; i < kRuns; ++i) plain.push_back(bench::millis([&] { b = sk::image::find_plain(view, picture, tolerance); }));
  const double f = median(fast), p = median(plain);
  std::printf("%-9s %-24s %8.2f %8.2f %10.2f %10.2f %7.1fx  %-10s%s%s\n", screen, name, median(prepare), f,
              median(pixelwise), p, p / f, spot(a).c_str(), a == b ? "" : ("  DIFFERS from plain: " + spot(b)).c_str(),
              a == c ? "" : ("  DIFFERS from pixelwise: " + spot(c)).c_str());
}

}  // namespace

int main() {
  std::printf("picture search in %dx%d, median of %d runs (%s)\n", kWidth, kHeight, kRuns, bench::kFlavour);
  // pixelwise: the one-place-at-a-time form find() takes in builds without vector registers (i686).
  std::printf("%-9s %-24s %8s %8s %10s %10s %8s  %s\n", "screen", "case", "prep ms", "find ms", "pixelwise",
              "plain ms", "ratio", "found at");
  const struct {
    const char* name;
    Image hay;
  } screens[] = {{"textured", textured(1)}, {"flat UI", flat_ui(2)}};
  for (const auto& s : screens) {
    const Image small = cut(s.hay, kWidth - 32 - 41, kHeight - 32 - 23, 32, 32);
    const Image large = cut(s.hay, kWidth - 128 - 29, kHeight - 128 - 17, 128, 128);
    run(s.name, s.hay, "32x32 T0", small, 0);
    run(s.name, s.hay, "32x32 T16 masked", roughened(small, 10, 3), 16);
    run(s.name, s.hay, "128x128 T0", large, 0);
    run(s.name, s.hay, "128x128 T16 masked", roughened(large, 10, 4), 16);
    run(s.name, s.hay, "32x32 T0 not present", spoiled(small), 0);
    run(s.name, s.hay, "128x128 T16 not present", spoiled(large), 16);
  }
  return 0;
}
