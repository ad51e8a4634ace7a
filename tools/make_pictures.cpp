// Draws the pictures the program carries: fifteen backgrounds, the background template and the glyph
// strip of the transparent check boxes and radio buttons. Every pixel comes from the formulas below,
// so the same build writes the same bytes; the files are committed and this tool redraws them.
//
//   make_pictures <assets dir>    writes skins/skin01.jpg .. skin15.jpg, skins/template.jpg, glyphs.bmp
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

namespace fs = std::filesystem;

// Backgrounds sit behind a dialog of about 730 x 500 at 96 DPI and get scaled to the window, so a little
// extra resolution keeps them crisp at 125 %.
constexpr int kWidth = 900;
constexpr int kHeight = 620;
constexpr int kQuality = 85;
constexpr double kPi = 3.14159265358979323846;

// Channels run from 0 to 255 but stay fractional, so repeated blending loses nothing to rounding;
// render and glyph_strip round to bytes at the very end.
struct Rgb {
  double r = 0, g = 0, b = 0;
};

// Reads 0xRRGGBB; the shifts bind tighter than the masks, so hex(0xCFE2F3) gives 207, 226, 243.
constexpr Rgb hex(uint32_t v) {
  return {static_cast<double>(v >> 16 & 0xFF), static_cast<double>(v >> 8 & 0xFF), static_cast<double>(v & 0xFF)};
}
// Returns a at t = 0 and b at t = 1. The weight is not clamped, so a t outside 0..1 runs past the
// two colours; callers keep their weights in range.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
// Eased step: 0 up to e0, 1 from e1 on, with a flat slope at both ends. smooth(7, 8.5, 7.75) has t
// = 0.5 and returns 0.25 * 2 = 0.5. The two edges must differ, or the division is by zero.
double smooth(double e0, double e1, double x) {
  const double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
// The three weights add up to 1, so the result keeps the 0..255 scale and white gives 255.
double luminance(Rgb c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// Integer hash, so "random" layouts are the same on every run.
double hash(int x, int y, int seed) {
  // Unsigned arithmetic wraps in a defined way, so negative coordinates are fine; mosaic passes -1
  // for cells left of and above the picture.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // The low 24 bits over 2^24 give a value from 0 up to, but not including, 1.
  return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}
// Blends the hashes of the four surrounding grid corners, first along x and then along y, so the
// result stays within 0..1 and has no visible seam at whole coordinates. Callers that need a
// one-dimensional profile, such as a ridge line, hold y fixed.
double value_noise(double x, double y, int seed) {
  // Floor rather than a plain cast, which rounds towards zero and would fold the cells on either
  // side of 0 into one.
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = hash(ix, iy, seed) + (hash(ix + 1, iy, seed) - hash(ix, iy, seed)) * sx;
  const double bottom = hash(ix, iy + 1, seed) + (hash(ix + 1, iy + 1, seed) - hash(ix, iy + 1, seed)) * sx;
  return top + (bottom - top) * sy;
}
// Sums five layers of noise, each at twice the frequency and half the strength of the one before.
// The strengths 0.5 + 0.25 + 0.125 + 0.0625 + 0.03125 make 0.96875, and dividing by that brings
// the sum back to 0..1.
double clouds(double x, double y, int seed) {
  double sum = 0, amp = 0.5;
  for (int octave = 0; octave < 5; ++octave, amp *= 0.5, x *= 2, y *= 2) sum += amp * value_noise(x, y, seed + octave);
  return sum / 0.96875;
}

// A shader gives the colour at (x, y) in picture pixels, y growing downwards.
using Shader = std::function<Rgb(double x, double y)>;

// Rows run from the top down, three bytes per pixel in R, G, B order with no padding; encode_jpeg
// and report index the buffer on that basis.
struct Picture {
  int width, height;
  std::vector<uint8_t> rgb;
};

// Four samples per pixel, so edges of shapes come out smooth.
Picture render(const Shader& shade, int width = kWidth, int height = kHeight) {
  Picture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  // The centres of a pixel's four quarters. Shaders therefore see x from 0.25 to width - 0.25,
  // never a negative value, which the fmod patterns below depend on.
  static constexpr double kOffsets[2] = {0.25, 0.75};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgb sum;
      for (double oy : kOffsets)
        for (double ox : kOffsets) {
          const Rgb c = shade(x + ox, y + oy);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
      uint8_t* out = &p.rgb[(static_cast<size_t>(y) * width + x) * 3];
      // Averages the four samples, then rounds and clamps before the cast, since a value outside
      // 0..255 would wrap to a wrong byte.
      out[0] = static_cast<uint8_t>(std::clamp(std::lround(sum.r / 4), 0L, 255L));
      out[1] = static_cast<uint8_t>(std::clamp(std::lround(sum.g / 4), 0L, 255L));
      out[2] = static_cast<uint8_t>(std::clamp(std::lround(sum.b / 4), 0L, 255L));
    }
  return p;
}

// ---- the fifteen backgrounds: light and low in contrast, so black text stays readable on them ----

Rgb morning_sky(double x, double y) {
  const double v = y / kHeight;
  Rgb c = mix(hex(0xCFE2F3), hex(0xF6F9FC), smooth(0.0, 1.0, v));
  // Noise below 0.52 leaves clear sky and above 0.78 is full cloud. Dividing x by 260 but y by 130
  // makes the puffs twice as wide as high, and the last factor halves them towards the bottom.
  const double puff = smooth(0.52, 0.78, clouds(x / 260, y / 130, 11)) * (1 - 0.5 * v);
  return mix(c, hex(0xFFFFFF), 0.85 * puff);
}

Rgb sea_waves(double x, double y) {
  Rgb c = mix(hex(0xF3FAFA), hex(0xE2F1F2), y / kHeight);
  for (int i = 0; i < 7; ++i) {
    // Seven crests, at heights around 250, 305 and so on to 580, with the lower ones drawn over
    // the upper and slightly stronger.
    const double base = 250 + i * 55;
    const double edge = base + 14 * std::sin(x / 95.0 + i * 1.3) + 7 * std::sin(x / 41.0 - i * 0.7);
    const double shade = 0.13 + 0.025 * i;
    // The tint sets in within 2.4 px at the crest and has faded out 55 px below it, about where
    // the next wave begins.
    c = mix(c, hex(0xB9DDE2), shade * smooth(edge - 1.2, edge + 1.2, y) * (1 - smooth(edge + 4, edge + 55, y)));
    c = mix(c, hex(0xFFFFFF), 0.5 * std::max(0.0, 1 - std::abs(y - edge) / 2.2));  // foam line
  }
  return c;
}

Rgb polka_dots(double x, double y) {
  const double cell = 46;
  const int row = static_cast<int>(std::floor(y / cell));
  // Odd rows move by half a cell, 23 px, which staggers the dots.
  const double shift = (row % 2) * cell / 2;
  // Offsets from the centre of the cell, -23 to 23. fmod keeps the sign of its input, so this
  // holds for non-negative coordinates.
  const double cx = std::fmod(x + shift, cell) - cell / 2, cy = std::fmod(y, cell) - cell / 2;
  const double d = std::hypot(cx, cy);
  const Rgb base = mix(hex(0xFCF7EC), hex(0xF8F0DF), x / kWidth);
  return mix(base, hex(0xEEDDBC), 0.55 * (1 - smooth(7, 8.5, d)));
}

Rgb green_hills(double x, double y) {
  Rgb c = mix(hex(0xE3F0FA), hex(0xF7FAF6), smooth(0, 0.6, y / kHeight));
  struct Hill {
    double level, amp, freq, phase;
    uint32_t colour;
  };
  static constexpr Hill hills[] = {{330, 45, 1 / 170.0, 0.5, 0xE2EEDA},
                                   {400, 38, 1 / 130.0, 2.1, 0xD8E9CF},
                                   {475, 30, 1 / 110.0, 4.0, 0xCFE3C4}};
  // Drawn from the farthest hill to the nearest: each one replaces the colour below its ridge
  // outright, so the order of the table decides what covers what.
  for (const Hill& h : hills) {
    // Subtracting the sines lifts the ridge, as y grows downwards. The second sine, at 2.7 times
    // the frequency, breaks up the regular wave.
    const double ridge = h.level - h.amp * std::sin(x * h.freq + h.phase) - 0.4 * h.amp * std::sin(x * h.freq * 2.7);
    if (y > ridge) c = mix(hex(h.colour), hex(0xF4F8F0), 0.35 * smooth(ridge, ridge + 160, y));
  }
  return c;
}

Rgb soft_stripes(double x, double y) {
  // Position within a slanted 70 px period, about half of it stripe. fmod would turn negative for
  // a negative sum, and the added 10000 keeps it well away from that.
  const double t = std::fmod(x + y * 0.8 + 10000, 70.0);
  const double stripe = smooth(0, 3, t) * (1 - smooth(32, 35, t));
  const Rgb base = mix(hex(0xFCF1F2), hex(0xFAEAEE), y / kHeight);
  return mix(base, hex(0xF4DCE2), 0.55 * stripe);
}

Rgb ripples(double x, double y) {
  // Distance from a centre at (765, 558), near the lower right corner. The rings are 2 * pi * 18,
  // about 113 px, apart and weaken with distance.
  const double d = std::hypot(x - kWidth * 0.85, y - kHeight * 0.9);
  const double wave = 0.5 + 0.5 * std::cos(d / 18.0);
  const Rgb base = mix(hex(0xF4F1FA), hex(0xECE6F6), smooth(0, 900, 900 - d));
  return mix(base, hex(0xDCD2EE), 0.35 * wave * std::exp(-d / 700));
}

Rgb honeycomb(double x, double y) {
  // Distance to the nearest hexagon edge, from the two offset rectangular lattices of centres.
  const double size = 34, w = size * std::sqrt(3.0), h = size * 1.5;
  double best = 1e9;
  for (int lattice = 0; lattice < 2; ++lattice) {
    const double ox = lattice * w / 2, oy = lattice * h;
    // Rounds to the nearest centre of this lattice. Its rows are 2 * h = 102 px apart, and the
    // second lattice fills the rows between.
    const double cx = std::round((x - ox) / w) * w + ox, cy = std::round((y - oy) / (2 * h)) * 2 * h + oy;
    const double px = std::abs(x - cx), py = std::abs(y - cy);
    // Half the hexagon's width, about 29.4 px, less the distance from the centre measured across
    // its sides: 29.4 at the centre, 0 on an edge, negative outside.
    const double edge = size * std::sqrt(3.0) / 2 - std::max(px, px * 0.5 + py * std::sqrt(3.0) / 2);
    // A negative value means the point lies outside this lattice's hexagon, so that candidate is
    // dropped in favour of the other lattice.
    best = std::min(best, edge < 0 ? 1e9 : edge);
  }
  const Rgb base = mix(hex(0xFEFAE8), hex(0xFBF3D6), y / kHeight);
  return mix(base, hex(0xECDDA6), 0.6 * (1 - smooth(0.6, 1.8, best)));
}

Rgb mosaic(double x, double y) {
  // Cells around jittered grid points, each tinted a little from the underlying gradient.
  const double cell = 80;
  const int gi = static_cast<int>(std::floor(x / cell)), gj = static_cast<int>(std::floor(y / cell));
  double nearest = 1e18;
  int ci = 0, cj = 0;
  for (int i = gi - 1; i <= gi + 1; ++i)
    for (int j = gj - 1; j <= gj + 1; ++j) {
      // The jitter keeps a point between 0.15 and 0.85 of its cell: for i = 2, px lies between 172
      // and 228.
      const double px = (i + 0.15 + 0.7 * hash(i, j, 3)) * cell, py = (j + 0.15 + 0.7 * hash(i, j, 4)) * cell;
      // Squared distances are enough, as they are only compared with each other.
      const double d = (x - px) * (x - px) + (y - py) * (y - py);
      if (d < nearest) nearest = d, ci = i, cj = j;
    }
  const Rgb base = mix(hex(0xE8EFF7), hex(0xF5F2F9), (x + y) / (kWidth + kHeight));
  // Taken from the winning grid point, so a whole cell shares one tint. The sign picks lighter or
  // darker and the size sets the weight, at most 0.5 * 0.6 = 0.3.
  const double tint = hash(ci, cj, 5) - 0.5;
  return mix(base, tint > 0 ? hex(0xFFFFFF) : hex(0xD4DEEA), std::abs(tint) * 0.6);
}

Rgb bokeh(double x, double y) {
  Rgb c = mix(hex(0xFDF3E9), hex(0xFAE8EC), smooth(0, 1, (x / kWidth + y / kHeight) / 2));
  // The second argument of hash selects a property of disc i: 0 and 1 its position, 2 its radius
  // (25 to 95 px), 3 its tint, 4 its opacity (0.18 to 0.30). Changing one index leaves the other
  // properties as they are.
  for (int i = 0; i < 26; ++i) {
    const double cx = hash(i, 0, 21) * kWidth, cy = hash(i, 1, 21) * kHeight;
    const double r = 25 + 70 * hash(i, 2, 21);
    const double d = std::hypot(x - cx, y - cy);
    const double disc = 1 - smooth(r - 2.5, r + 2.5, d);
    const Rgb tint = hash(i, 3, 21) > 0.5 ? hex(0xFFFFFF) : hex(0xF3D6D9);
    c = mix(c, tint, disc * (0.18 + 0.12 * hash(i, 4, 21)));
  }
  return c;
}

Rgb dawn_mountains(double x, double y) {
  Rgb c = mix(hex(0xFBE7DA), hex(0xFBF5EE), smooth(0, 0.55, y / kHeight));
  const double sun = std::hypot(x - 640, y - 165);
  c = mix(c, hex(0xFFF9EC), 0.9 * (1 - smooth(46, 50, sun)));
  c = mix(c, hex(0xFFF3E3), 0.35 * std::exp(-sun / 140));
  // Height of a mountain line above its base. Folding the noise with 1 - |2v - 1| makes a sharp
  // peak where v crosses 0.5: v = 0.5 gives the full scale, v = 0.2 gives 0.4 of it. The second
  // term adds finer roughness.
  auto peaks = [](double x, double scale, int seed) {
    return scale * (1 - std::abs(2 * value_noise(x / 160, 0.5, seed) - 1)) + 0.35 * scale * value_noise(x / 45, 1.5, seed);
  };
  // Shaded by height, not by the distance to each ridge, which would streak the slopes.
  const double far = 330 - peaks(x, 120, 31), near = 420 - peaks(x + 400, 90, 37);
  // The far range comes first, so the near one covers it where both lie above the pixel.
  if (y > far) c = mix(hex(0xEEE0E6), hex(0xF5EDF0), smooth(220, 620, y));
  if (y > near) c = mix(hex(0xE6D6DF), hex(0xF3EAEE), smooth(320, 620, y));
  return c;
}

Rgb rounded_tiles(double x, double y) {
  const double cell = 64, half = 26, radius = 9;
  const double cx = std::fmod(x, cell) - cell / 2, cy = std::fmod(y, cell) - cell / 2;
  // Both are 0 within the inner 17 px (half - radius), so just the corners are rounded. At cx =
  // 26, cy = 0 this gives qx = 9 and d = 0, exactly on the border.
  const double qx = std::max(std::abs(cx) - (half - radius), 0.0), qy = std::max(std::abs(cy) - (half - radius), 0.0);
  const double d = std::hypot(qx, qy) - radius;  // signed distance to the rounded square
  const Rgb base = mix(hex(0xEEF8F3), hex(0xE6F4EE), y / kHeight);
  Rgb c = mix(base, hex(0xDDEFE6), 1 - smooth(-0.8, 0.8, d));
  // A light line centred 1.5 px inside the border, gone 1.2 px to either side.
  return mix(c, hex(0xFAFEFC), 0.7 * (1 - smooth(0.0, 1.2, std::abs(d + 1.5))));
}

Rgb ribbons(double x, double y) {
  Rgb c = mix(hex(0xEEF4FA), hex(0xF7F9FC), y / kHeight);
  struct Ribbon {
    double level, slope, amp, period, phase;
    uint32_t colour;
  };
  static constexpr Ribbon ribbons[] = {{140, 0.20, 60, 190, 0.0, 0xD9ECF3},
                                       {300, 0.12, 45, 150, 1.9, 0xDDEEE4},
                                       {440, 0.18, 55, 210, 3.7, 0xE2E4F4}};
  for (const Ribbon& r : ribbons) {
    // The slope turns about the middle of the picture, so level is the ribbon's height there
    // before the sine is added.
    const double centre = r.level + r.slope * (x - kWidth / 2.0) + r.amp * std::sin(x / r.period + r.phase);
    // Half the ribbon's width, between 22 and 54 px, so the division below never meets zero.
    const double half = 38 + 16 * std::sin(x / (r.period * 0.7) + r.phase * 2);
    const double across = (y - centre) / half;  // -1 .. 1 inside the ribbon
    // The body's weight is already 0 from 1.04 on, so skipping from 1.1 saves work without cutting
    // into the soft edge.
    if (std::abs(across) >= 1.1) continue;
    // Lit along one edge and fading to the other, like a fold of silk.
    const double body = (1 - smooth(0.96, 1.04, std::abs(across))) * (0.45 + 0.35 * (1 - across) / 2);
    c = mix(c, hex(r.colour), body);
  }
  return c;
}

Rgb dunes(double x, double y) {
  Rgb c = mix(hex(0xFBF6EC), hex(0xF5EBDA), y / kHeight);
  // Blends onto the colour already there instead of replacing it, so the shade of an upper dune
  // still shows through the lower ones.
  for (int i = 0; i < 6; ++i) {
    const double ridge = 140 + i * 85 + 28 * std::sin(x / (120.0 + 15 * i) + i * 2.2) + 10 * std::sin(x / 37.0 + i);
    if (y > ridge) {
      // Each dune's face is darkest just under its crest and lightens downwards.
      const double depth = y - ridge;
      // The 2 px ramp smooths the crest itself; after that the shade falls off quickly, from a
      // peak near 0.55 to about 0.2 at 38 px down.
      c = mix(c, hex(0xEBDCC2), 0.55 * std::exp(-depth / 38) * smooth(0, 2, depth));
    }
  }
  return c;
}

Rgb sunburst(double x, double y) {
  // The rays start 60 px outside the top left corner. Inside the picture dx and dy are therefore
  // positive, and atan2 meets neither the origin nor its jump at pi.
  const double dx = x + 60, dy = y + 60;
  const double angle = std::atan2(dy, dx), d = std::hypot(dx, dy);
  // cos(36 * angle) repeats every 10 degrees, which sets the spacing of the rays.
  const double ray = 0.5 + 0.5 * std::cos(angle * 36);
  const Rgb base = mix(hex(0xFDF6E2), hex(0xFCF9F0), smooth(0, 1000, d));
  return mix(base, hex(0xF5E7BE), 0.45 * smooth(0.2, 0.8, ray) * std::exp(-d / 650));
}

Rgb lake(double x, double y) {
  const double horizon = 360;
  Rgb c;
  if (y < horizon) {
    c = mix(hex(0xDDEAF5), hex(0xF5F8FA), smooth(0, horizon, y));
    // The tree line lies 22 to 57 px above the horizon: coarse noise for the groups, finer noise
    // for the tops.
    const double trees = horizon - 22 - 26 * value_noise(x / 70, 0.5, 41) - 9 * value_noise(x / 9, 2.5, 43);
    if (y > trees) c = mix(hex(0xD3DFDA), hex(0xDCE6E2), smooth(trees, horizon, y));
  } else {
    c = mix(hex(0xE6EFF4), hex(0xD9E7EE), smooth(horizon, kHeight, y));
    // Stretched about 17 times more along x than along y, so the noise appears as flat streaks on
    // the water.
    const double shimmer = value_noise(x / 60, (y - horizon) / 3.5, 47);
    c = mix(c, hex(0xF8FBFC), 0.45 * smooth(0.62, 0.8, shimmer));
  }
  return c;
}

struct Background {
  const char* name;
  Rgb (*shade)(double, double);
};
// The position in this list is the file number: main writes entry 0 to skin01.jpg and entry 14 to
// skin15.jpg. Moving an entry changes which file holds its picture.
constexpr std::array<Background, 15> kBackgrounds = {{
    {"morning sky", morning_sky},
    {"sea waves", sea_waves},
    {"polka dots", polka_dots},
    {"green hills", green_hills},
    {"soft stripes", soft_stripes},
    {"ripples", ripples},
    {"honeycomb", honeycomb},
    {"mosaic", mosaic},
    {"bokeh", bokeh},
    {"dawn mountains", dawn_mountains},
    {"rounded tiles", rounded_tiles},
    {"ribbons", ribbons},
    {"dunes", dunes},
    {"sunburst", sunburst},
    {"lake", lake},
}};

// The template: where the user's own picture goes, shown as an empty frame around a picture symbol.
Rgb template_picture(double x, double y) {
  Rgb c = mix(hex(0xF6F8FA), hex(0xE8EDF2), smooth(0, 1, (x / kWidth + y / kHeight) / 2));
  const Rgb ink = hex(0xB4BFCC);
  // Dashed frame 28 px in from the edges.
  const double inset = 28;
  // Distance to the nearer of the two upright frame lines; fy is the same for the level ones.
  const double fx = std::min(std::abs(x - inset), std::abs(x - (kWidth - inset)));
  const double fy = std::min(std::abs(y - inset), std::abs(y - (kHeight - inset)));
  const bool along_x = x > inset - 1 && x < kWidth - inset + 1, along_y = y > inset - 1 && y < kHeight - inset + 1;
  // Dashes of 14 px with gaps of 10 px. The along tests stop the lines at the frame's corners
  // instead of running on to the picture's edge.
  if ((fy < 1.2 && along_x && std::fmod(x - inset, 24) < 14) || (fx < 1.2 && along_y && std::fmod(y - inset, 24) < 14))
    c = ink;
  // A picture symbol in the middle: rounded rectangle, a sun and two hills.
  const double cx = x - kWidth / 2.0, cy = y - kHeight / 2.0;
  const double qx = std::max(std::abs(cx) - 80, 0.0), qy = std::max(std::abs(cy) - 55, 0.0);
  // Signed distance to a rounded rectangle reaching 92 px to the sides and 67 px up and down:
  // negative inside, 0 on the outline.
  const double box = std::hypot(qx, qy) - 12;
  c = mix(c, ink, 1 - smooth(0.5, 2.0, std::abs(box)));
  if (box < -2) {
    c = mix(c, ink, 1 - smooth(15, 17, std::hypot(cx - 40, cy + 25)));
    // Two triangles, measured upwards from cy = 60: the left one peaks 50 px up at cx = -30, the
    // right one 38 px up at cx = 45. Taking the larger gives their joint outline.
    const double hill1 = 50 - 0.9 * std::abs(cx + 30), hill2 = 38 - 0.7 * std::abs(cx - 45);
    if (cy > 60 - std::max(hill1, hill2) && cy < 58) c = mix(c, ink, 0.8);
  }
  return c;
}

// ---- files ----

bool write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that could not be opened shows up here too: the stream is then already in a failed
  // state and the write does nothing.
  return static_cast<bool>(f);
}

std::vector<uint8_t> encode_jpeg(const Picture& p) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The error handler has to be in place before jpeg_create_compress, which may already report
  // through it. The standard handler ends the process on a fatal error, so no failure is returned
  // to the caller.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // Starting with a null buffer makes jpeg_mem_dest allocate and grow one itself; it then belongs
  // to this function, which frees it below.
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = p.width;
  c.image_height = p.height;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. Quality and optimize_coding
  // follow, because the defaults would overwrite them.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, kQuality, TRUE);
  c.optimize_coding = TRUE;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // The library's row type is not const, but compression just reads the row.
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    JSAMPROW row = const_cast<uint8_t*>(&p.rgb[static_cast<size_t>(c.next_scanline) * p.width * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  // The pointer and size are final once jpeg_finish_compress has flushed the data, so the copy
  // must not move above it.
  std::vector<uint8_t> out(mem, mem + size);
  jpeg_destroy_compress(&c);
  // jpeg_destroy_compress releases the library's own memory but not this output buffer.
  std::free(mem);
  return out;
}

// ---- the glyph strip: 72 x 198, 13 x 13 cells, check boxes at x = 0, radio buttons at x = 32 ----

constexpr int kStripWidth = 72, kStripHeight = 198, kCell = 13;
constexpr Rgb kMagenta = {255, 0, 255};  // the radio buttons' transparent colour

struct GlyphLook {
  Rgb border, fill_top, fill_bottom, mark;
};
// The row of a state is (checked ? 52 : 0) + (hot ? 13 : disabled ? 39 : 0).
struct GlyphRow {
  int y;
  bool checked;
  GlyphLook look;
};
constexpr GlyphLook kNormal{hex(0x7A7A7A), hex(0xFFFFFF), hex(0xEAEAEA), hex(0x202020)};
constexpr GlyphLook kHot{hex(0x2F73AE), hex(0xF3F9FE), hex(0xD4E7F7), hex(0x12436D)};
constexpr GlyphLook kDisabled{hex(0xC2C2C2), hex(0xF5F5F5), hex(0xF5F5F5), hex(0xAAAAAA)};
// A checked, hot box is at 52 + 13 = 65. Rows missing from the table, such as 26 and 78, are never
// drawn and stay magenta.
constexpr std::array<GlyphRow, 6> kGlyphRows = {{{0, false, kNormal},
                                                 {13, false, kHot},
                                                 {39, false, kDisabled},
                                                 {52, true, kNormal},
                                                 {65, true, kHot},
                                                 {91, true, kDisabled}}};

// Distance from (px, py) to the segment a-b.
double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  // Projects the point onto the line and clamps to the segment, so beyond an end the distance is
  // to that end point. The ends must differ, or the division is by zero.
  const double t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Coordinates are local to the cell, 0 to 12. The outermost pixels are border, so the fill covers
// rows 1 to 11 and (y - 1) / 10 runs from exactly 0 to 1.
Rgb check_box(int x, int y, const GlyphRow& row) {
  if (x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1) return row.look.border;
  Rgb c = mix(row.look.fill_top, row.look.fill_bottom, (y - 1) / 10.0);
  if (row.checked) {
    // Coverage of a 1.7 px wide tick, from 4 x 4 samples.
    double cover = 0;
    for (int sy = 0; sy < 4; ++sy)
      for (int sx = 0; sx < 4; ++sx) {
        const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
        // The tick is two strokes that meet at (5.4, 9.0); the nearer one counts.
        const double d = std::min(segment_distance(px, py, 3.2, 6.6, 5.4, 9.0), segment_distance(px, py, 5.4, 9.0, 10.0, 3.8));
        cover += d < 0.85;
      }
    c = mix(c, row.look.mark, cover / 16);
  }
  return c;
}

Rgb radio_button(int x, int y, const GlyphRow& row) {
  // Hard outer edge: a half-blended pixel would show as a pink fringe once magenta is keyed out.
  const double d = std::hypot(x - 6.0, y - 6.0);
  // Measured between whole pixel indices: (0, 4) is 6.32 from the centre and stays, (0, 3) is 6.71
  // and becomes transparent.
  if (d > 6.4) return kMagenta;
  Rgb c = mix(row.look.fill_top, row.look.fill_bottom, y / 12.0);
  c = mix(c, row.look.border, smooth(4.6, 5.4, d));
  if (row.checked) {
    double cover = 0;
    // The samples lie inside the pixels, so the centre is 6.5 here, the same spot as index 6
    // above.
    for (int sy = 0; sy < 4; ++sy)
      for (int sx = 0; sx < 4; ++sx) cover += std::hypot(x + (sx + 0.5) / 4 - 6.5, y + (sy + 0.5) / 4 - 6.5) < 2.7;
    c = mix(c, row.look.mark, cover / 16);
  }
  return c;
}

std::vector<uint8_t> glyph_strip() {
  // Magenta everywhere first, so the gaps between cells and the rows without a state need no
  // further work.
  std::vector<Rgb> px(kStripWidth * kStripHeight, kMagenta);
  for (const GlyphRow& row : kGlyphRows)
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        px[(row.y + y) * kStripWidth + x] = check_box(x, y, row);
        px[(row.y + y) * kStripWidth + 32 + x] = radio_button(x, y, row);
      }
  // A 24-bit BMP: file header, BITMAPINFOHEADER, rows bottom-up in B, G, R (72 * 3 is already a
  // multiple of four, so rows need no padding).
  const uint32_t row_bytes = kStripWidth * 3, image_bytes = row_bytes * kStripHeight, offset = 14 + 40;
  std::vector<uint8_t> out;
  // Least significant byte first, as BMP requires; u32 builds on it by sending the low half first.
  auto u16 = [&](uint32_t v) { out.push_back(v & 0xFF), out.push_back(v >> 8 & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  out.push_back('B'), out.push_back('M');
  u32(offset + image_bytes), u32(0), u32(offset);
  // One plane, 24 bits, no compression, 2835 pixels per metre (about 72 DPI). The positive height
  // is what declares the rows as bottom-up, so it goes together with the loop below.
  u32(40), u32(kStripWidth), u32(kStripHeight), u16(1), u16(24), u32(0), u32(image_bytes), u32(2835), u32(2835),
      u32(0), u32(0);
  for (int y = kStripHeight - 1; y >= 0; --y)
    for (int x = 0; x < kStripWidth; ++x) {
      const Rgb c = px[y * kStripWidth + x];
      // No clamp is needed: these colours are blends with weights within 0..1 and cannot leave
      // 0..255.
      out.push_back(static_cast<uint8_t>(std::lround(c.b)));
      out.push_back(static_cast<uint8_t>(std::lround(c.g)));
      out.push_back(static_cast<uint8_t>(std::lround(c.r)));
    }
  return out;
}

// One line per picture: size and how light it is (the darkest pixel decides whether text stays readable).
void report(const std::string& name, const Picture& p, size_t bytes) {
  double sum = 0, darkest = 255;
  for (size_t i = 0; i < p.rgb.size(); i += 3) {
    // Measures the pixels before JPEG compression, so the decoded file may differ slightly.
    const double l = luminance({static_cast<double>(p.rgb[i]), static_cast<double>(p.rgb[i + 1]),
                                static_cast<double>(p.rgb[i + 2])});
    sum += l;
    darkest = std::min(darkest, l);
  }
  std::printf("%-14s %dx%d %7zu bytes  mean luminance %5.1f  darkest %5.1f\n", name.c_str(), p.width, p.height, bytes,
              sum / (p.rgb.size() / 3), darkest);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <assets dir>\n", argv[0]);
    return 2;
  }
  const fs::path assets = argv[1];
  std::error_code ec;
  // The error_code overload does not throw; if the directory is missing afterwards, the writes
  // below fail and clear ok.
  fs::create_directories(assets / "skins", ec);
  size_t total = 0;
  auto save_jpeg = [&](const std::string& name, const Picture& p) {
    const auto bytes = encode_jpeg(p);
    total += bytes.size();
    report(name, p, bytes.size());
    return write_file(assets / "skins" / name, bytes);
  };
  bool ok = true;
  for (size_t i = 0; i < kBackgrounds.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "skin%02zu.jpg", i + 1);
    // &= always evaluates its right side, so one failed write does not stop the remaining pictures
    // from being drawn.
    ok &= save_jpeg(name, render(kBackgrounds[i].shade));
  }
  ok &= save_jpeg("template.jpg", render(template_picture));
  const auto strip = glyph_strip();
  total += strip.size();
  ok &= write_file(assets / "glyphs.bmp", strip);
  std::printf("glyphs.bmp     %dx%d %7zu bytes\ntotal %zu bytes\n", kStripWidth, kStripHeight, strip.size(), total);
  if (!ok) std::fprintf(stderr, "could not write every picture under %s\n", assets.string().c_str());
  // 1 means at least one file was not written; a wrong argument count returned 2 above.
  return ok ? 0 : 1;
}
