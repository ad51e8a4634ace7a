// Pictures: decoding each carried background, and scaling one to the main window's client size at the
// usual DPI settings (a resize redoes the scaling, so it should stay well under a frame).
#include "support/image.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "timing.h"

namespace {

using bench::millis;

std::vector<uint8_t> read(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

int main() {
  const auto skins = std::filesystem::path(__FILE__).parent_path().parent_path() / "src" / "assets" / "skins";
  double total_ms = 0;
  int decoded = 0;
  std::optional<sk::image::Image> first;
  for (int n = 1; n <= 15; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "skin%02d.jpg", n);
    const auto bytes = read(skins / name);
    std::optional<sk::image::Image> im;
    total_ms += millis([&] { im = sk::image::decode_jpeg(bytes); });
    if (!im) continue;
    ++decoded;
    if (!first) first = std::move(im);
  }
  if (!first) {
    std::printf("no pictures under %s\n", skins.string().c_str());
    return 1;
  }
  std::printf("decode: %d backgrounds of %dx%d, %.2f ms each\n", decoded, first->width, first->height,
              total_ms / decoded);
  for (int percent : {100, 125, 150, 200}) {
    const int w = 730 * percent / 100, h = 500 * percent / 100;
    constexpr int kRuns = 5;
    double ms = 0;
    for (int i = 0; i < kRuns; ++i) ms += millis([&] { (void)sk::image::scaled(*first, w, h); });
    std::printf("scale to %dx%d (%d%%): %.2f ms\n", w, h, percent, ms / kRuns);
  }
  return 0;
}
