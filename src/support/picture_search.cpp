#include "support/picture_search.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace sk::image {

namespace {

int red(uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int green(uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
int blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

// Coarse colour bins, 16 levels a channel: enough to tell a common colour from a rare one.
constexpr int kLevels = 16;
int bin(uint32_t p) { return (red(p) >> 4) * kLevels * kLevels + (green(p) >> 4) * kLevels + (blue(p) >> 4); }

bool usable(const PixelsView& v) { return v.pixels && v.width > 0 && v.height > 0 && v.stride >= v.width; }

const uint32_t* row_of(const PixelsView& v, int y) { return v.pixels + static_cast<size_t>(y) * static_cast<size_t>(v.stride); }

// Whether a pixel is within `t` of a colour in every channel, stopping at the first that is not: the
// test for single places, and for every place where there are no vector registers.
bool within(uint32_t p, uint32_t colour, int t) {
  return std::abs(red(p) - red(colour)) <= t && std::abs(green(p) - green(colour)) <= t &&
         std::abs(blue(p) - blue(colour)) <= t;
}

// Blocks of places at a time pay only where the block loops become vector code. The i686 build targets
// processors without SSE2: there they would run a byte at a time, and one place at a time with an early
// exit is several times faster.
#if defined(__SSE2__) || defined(__ARM_NEON)
constexpr bool kVectorRegisters = true;
#else
constexpr bool kVectorRegisters = false;
#endif

// The kernels below work on fixed-size blocks with no early exit, so that the compiler turns them
// into vector code even at -O2's cheapest vectoriser setting (byte max, min and subtract are all in
// SSE2). Each byte's excess is how far its difference goes past its limit; a limit of 255 lets any
// byte through, which is how alpha bytes and "don't care" pixels drop out without a branch.
template <int N>
uint8_t excess(const uint8_t* hay, const uint8_t* pic, const uint8_t* limit) {
  uint8_t over = 0;
  for (int i = 0; i < N; ++i) {
    const uint8_t d = static_cast<uint8_t>(std::max(hay[i], pic[i]) - std::min(hay[i], pic[i]));
    over |= static_cast<uint8_t>(std::max(d, limit[i]) - limit[i]);
  }
  return over;
}

template <int Pixels>
bool blocks_match(const uint8_t* hay, const uint8_t* pic, const uint8_t* limit, int n) {
  const int last = 4 * (n - Pixels);
  for (int at = 0;; at += 4 * Pixels) {
    at = std::min(at, last);
    if (excess<4 * Pixels>(hay + at, pic + at, limit + at)) return false;
    if (at == last) return true;
  }
}

// Whether `n` pixels of the haystack lie within the limits of the picture's. Longer runs go in blocks,
// the last block moved back to end with the run (bytes seen twice change nothing).
bool run_matches(const uint32_t* hay, const uint8_t* pic, const uint8_t* limit, int n) {
  const auto* h = reinterpret_cast<const uint8_t*>(hay);
  if (n >= 16) return blocks_match<16>(h, pic, limit, n);
  if (n >= 4) return blocks_match<4>(h, pic, limit, n);
  return blocks_match<1>(h, pic, limit, n);
}

// A pixel of the needle tried on its own before the whole picture is.
struct Probe {
  int x = 0, y = 0;
  uint32_t colour = 0;
  std::array<uint8_t, 64> colours{};  // its bytes sixteen times over
  std::array<uint8_t, 64> limits{};  // the tolerance for colour bytes, 255 for alpha
};

Probe probe_at(int x, int y, uint32_t colour, int tolerance) {
  Probe p{x, y, colour};
  for (int i = 0; i < 64; i += 4) {
    std::memcpy(p.colours.data() + i, &colour, 4);
    p.limits[i] = p.limits[i + 1] = p.limits[i + 2] = static_cast<uint8_t>(tolerance);
    p.limits[i + 3] = 255;
  }
  return p;
}

// For each of 16 haystack pixels: 0 when it is within the probe's tolerance, else how far past it.
void misses(const uint32_t* pixels, const Probe& p, uint32_t (&words)[16]) {
  uint8_t hay[64], over[64];
  std::memcpy(hay, pixels, sizeof hay);
  for (int i = 0; i < 64; ++i) {
    const uint8_t d = static_cast<uint8_t>(std::max(hay[i], p.colours[i]) - std::min(hay[i], p.colours[i]));
    over[i] = static_cast<uint8_t>(std::max(d, p.limits[i]) - p.limits[i]);
  }
  std::memcpy(words, over, sizeof words);
}

bool any_zero(const uint32_t (&words)[16]) {
  unsigned any = 0;
  for (uint32_t w : words) any |= w == 0;
  return any != 0;
}

// How many of a sample of the haystack's pixels fall in each box of coarse bins, answered in eight
// look-ups from sums over every corner box.
class ColourCounts {
 public:
  explicit ColourCounts(const PixelsView& hay) : sums_(kSide * kSide * kSide) {
    // About 64K pixels spread over the whole haystack: a fraction of a millisecond.
    const int step_x = std::max(1, hay.width / 256), step_y = std::max(1, hay.height / 256);
    for (int y = step_y / 2; y < hay.height; y += step_y) {
      const uint32_t* row = row_of(hay, y);
      for (int x = step_x / 2; x < hay.width; x += step_x) {
        const int b = bin(row[x]);
        ++sums_[at(b / (kLevels * kLevels) + 1, b / kLevels % kLevels + 1, b % kLevels + 1)];
      }
    }
    for (int r = 1; r < kSide; ++r)
      for (int g = 1; g < kSide; ++g)
        for (int b = 1; b < kSide; ++b)
          sums_[at(r, g, b)] += sums_[at(r - 1, g, b)] + sums_[at(r, g - 1, b)] + sums_[at(r, g, b - 1)] -
                                sums_[at(r - 1, g - 1, b)] - sums_[at(r - 1, g, b - 1)] - sums_[at(r, g - 1, b - 1)] +
                                sums_[at(r - 1, g - 1, b - 1)];
  }

  // Sampled pixels in the bins a pixel within `tolerance` of `colour` could fall in.
  int count_near(uint32_t colour, int tolerance) const {
    auto range = [&](int c) { return std::pair{std::max(c - tolerance, 0) >> 4, std::min(c + tolerance, 255) >> 4}; };
    const auto [r0, r1] = range(red(colour));
    const auto [g0, g1] = range(green(colour));
    const auto [b0, b1] = range(blue(colour));
    return sums_[at(r1 + 1, g1 + 1, b1 + 1)] - sums_[at(r0, g1 + 1, b1 + 1)] - sums_[at(r1 + 1, g0, b1 + 1)] -
           sums_[at(r1 + 1, g1 + 1, b0)] + sums_[at(r0, g0, b1 + 1)] + sums_[at(r0, g1 + 1, b0)] +
           sums_[at(r1 + 1, g0, b0)] - sums_[at(r0, g0, b0)];
  }

 private:
  static constexpr int kSide = kLevels + 1;
  static int at(int r, int g, int b) { return (r * kSide + g) * kSide + b; }
  std::vector<int> sums_;
};

}  // namespace

int channel_distance(uint32_t a, uint32_t b) {
  return std::max({std::abs(red(a) - red(b)), std::abs(green(a) - green(b)), std::abs(blue(a) - blue(b))});
}

Needle::Needle(const Image& picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.bgra.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
    return;
  width_ = picture.width;
  height_ = picture.height;
  pixels_ = picture.bgra;
  care_.assign(pixels_.size() * 4, 0);
  spans_.resize(static_cast<size_t>(height_));
  cared_.reserve(picture.bgra.size());
  std::vector<int> alike(kLevels * kLevels * kLevels);
  for (int y = 0; y < height_; ++y) {
    Span& span = spans_[static_cast<size_t>(y)];
    span.first = width_;
    for (int x = 0; x < width_; ++x) {
      const uint32_t p = picture.at(x, y);
      if (!(p >> 24)) continue;
      const size_t i = 4 * (static_cast<size_t>(y) * width_ + x);
      care_[i] = care_[i + 1] = care_[i + 2] = 0xFF;
      span.first = std::min(span.first, x);
      span.end = x + 1;
      cared_.push_back({x, y, p, 0});
      ++alike[static_cast<size_t>(bin(p))];
    }
    if (span.end == 0) span.first = 0;
  }
  for (Cared& c : cared_) c.alike = alike[static_cast<size_t>(bin(c.colour))];
}

bool Needle::empty() const { return cared_.empty(); }

template <bool Blocks>
std::optional<Spot> Needle::search(PixelsView haystack, int tolerance) const {
  if (!usable(haystack) || empty() || width_ > haystack.width || height_ > haystack.height) return std::nullopt;
  const int t = std::clamp(tolerance, 0, 255);

  // The probes: up to three cared-for pixels whose colours the haystack shows least, fewest alike in
  // the picture breaking ties. Each differs from those before it by more than the tolerance where it
  // can, so text or a flat area in one of their colours does not pass them all.
  const ColourCounts counts(haystack);
  std::vector<uint32_t> rank;  // sampled near the pixel's colour, then alike in the picture
  rank.reserve(cared_.size());
  for (const auto& c : cared_)
    rank.push_back(static_cast<uint32_t>(std::min(counts.count_near(c.colour, t), 0xFFFF)) << 16 |
                   static_cast<uint32_t>(std::min(c.alike, 0xFFFF)));
  std::vector<Probe> probes;
  while (probes.size() < std::min<size_t>(3, rank.size())) {
    std::optional<size_t> best;
    bool best_differs = false;
    for (size_t i = 0; i < rank.size(); ++i) {
      const Cared& c = cared_[i];
      if (std::any_of(probes.begin(), probes.end(), [&](const Probe& p) { return p.x == c.x && p.y == c.y; })) continue;
      const bool differs = std::all_of(probes.begin(), probes.end(),
                                       [&](const Probe& p) { return channel_distance(p.colour, c.colour) > t; });
      if (!best || (differs && !best_differs) || (differs == best_differs && rank[i] < rank[*best])) {
        best = i;
        best_differs = differs;
      }
    }
    const Cared& c = cared_[*best];
    probes.push_back(probe_at(c.x, c.y, c.colour, t));
  }

  std::vector<uint8_t> limits;
  if constexpr (Blocks) {
    limits.resize(care_.size());
    for (size_t i = 0; i < limits.size(); ++i) limits[i] = care_[i] ? static_cast<uint8_t>(t) : 255;
  }
  auto matches_at = [&](int x, int y) {
    for (int j = 0; j < height_; ++j) {
      const Span& s = spans_[static_cast<size_t>(j)];
      if (s.first == s.end) continue;
      const uint32_t* hay = row_of(haystack, y + j) + x;
      const size_t at = static_cast<size_t>(j) * width_;
      if constexpr (Blocks) {
        if (!run_matches(hay + s.first, reinterpret_cast<const uint8_t*>(pixels_.data() + at + s.first),
                         limits.data() + 4 * (at + s.first), s.end - s.first))
          return false;
      } else {
        for (int i = s.first; i < s.end; ++i)
          if (pixels_[at + i] >> 24 && !within(hay[i], pixels_[at + i], t)) return false;
      }
    }
    return true;
  };

  const int places_x = haystack.width - width_ + 1, places_y = haystack.height - height_ + 1;
  std::vector<const uint32_t*> rows(probes.size());
  for (int y = 0; y < places_y; ++y) {
    // Where each probe lands for the places of this row.
    for (size_t q = 0; q < probes.size(); ++q) rows[q] = row_of(haystack, y + probes[q].y) + probes[q].x;
    int x = 0;
    if constexpr (Blocks) {
      // 16 places at a time; the next probe is tried only on blocks the ones before left a place in.
      for (; x + 16 <= places_x; x += 16) {
        uint32_t missed[16], more[16];
        misses(rows[0] + x, probes[0], missed);
        bool open = any_zero(missed);
        for (size_t q = 1; open && q < probes.size(); ++q) {
          misses(rows[q] + x, probes[q], more);
          for (int k = 0; k < 16; ++k) missed[k] |= more[k];
          open = any_zero(missed);
        }
        if (!open) continue;
        for (int k = 0; k < 16; ++k)
          if (!missed[k] && matches_at(x + k, y)) return Spot{x + k, y};
      }
    }
    for (; x < places_x; ++x) {
      bool close = true;
      for (size_t q = 0; close && q < probes.size(); ++q) close = within(rows[q][x], probes[q].colour, t);
      if (close && matches_at(x, y)) return Spot{x, y};
    }
  }
  return std::nullopt;
}

std::optional<Spot> find(PixelsView haystack, const Needle& needle, int tolerance) {
  return needle.search<kVectorRegisters>(haystack, tolerance);
}

namespace detail {
std::optional<Spot> find_pixelwise(PixelsView haystack, const Needle& needle, int tolerance) {
  return needle.search<false>(haystack, tolerance);
}
}  // namespace detail

std::optional<Spot> find_plain(PixelsView haystack, const Image& picture, int tolerance) {
  if (!usable(haystack) || picture.width <= 0 || picture.height <= 0 || picture.width > haystack.width ||
      picture.height > haystack.height ||
      picture.bgra.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) ||
      std::none_of(picture.bgra.begin(), picture.bgra.end(), [](uint32_t p) { return p >> 24 != 0; }))
    return std::nullopt;
  const int t = std::clamp(tolerance, 0, 255);
  for (int y = 0; y + picture.height <= haystack.height; ++y) {
    for (int x = 0; x + picture.width <= haystack.width; ++x) {
      bool all = true;
      for (int j = 0; j < picture.height && all; ++j)
        for (int i = 0; i < picture.width && all; ++i) {
          const uint32_t p = picture.at(i, j);
          all = !(p >> 24) || channel_distance(row_of(haystack, y + j)[x + i], p) <= t;
        }
      if (all) return Spot{x, y};
    }
  }
  return std::nullopt;
}

}  // namespace sk::image
