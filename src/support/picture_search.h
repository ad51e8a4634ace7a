#pragma once
// Finding a picture among the pixels of a screen capture: where it stands, exactly or within a colour
// tolerance, with the picture's transparent pixels left out of the comparison.
#include <cstdint>
#include <optional>
#include <vector>

#include "support/image.h"

namespace sk::image {

// Pixels held elsewhere (a DIB section's bits): top-down rows, `stride` pixels apart, 0xAARRGGBB;
// the alpha byte of searched pixels is ignored.
struct PixelsView {
  const uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int stride = 0;  // in pixels, >= width
};
inline PixelsView view_of(const Image& im) { return {im.bgra.data(), im.width, im.height, im.width}; }

struct Spot {
  int x = 0, y = 0;
  bool operator==(const Spot&) const = default;
};

class Needle;
namespace detail {
// find() as built where there are no vector registers (the i686 build): one place at a time. Declared
// so that the native tests hold it to the same answers.
std::optional<Spot> find_pixelwise(PixelsView haystack, const Needle& needle, int tolerance);
}  // namespace detail

// A picture prepared for searching: pixels with alpha 0 are "don't care"; all others must match.
class Needle {
 public:
  explicit Needle(const Image& picture);
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const;  // no pixels, or every pixel "don't care"

 private:
  friend std::optional<Spot> find(PixelsView haystack, const Needle& needle, int tolerance);
  friend std::optional<Spot> detail::find_pixelwise(PixelsView haystack, const Needle& needle, int tolerance);
  // Blocks: 16 places at a time through loops the compiler turns into vector code.
  template <bool Blocks>
  std::optional<Spot> search(PixelsView haystack, int tolerance) const;

  struct Cared {
    int x, y;
    uint32_t colour;
    int alike;  // cared-for pixels of the picture in the same coarse colour bin
  };
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;  // the picture's
  std::vector<uint8_t> care_;   // per byte: 0xFF for a colour byte of a cared-for pixel, else 0
  struct Span {
    int first = 0, end = 0;  // cared-for columns of a row; first == end when there are none
  };
  std::vector<Span> spans_;
  std::vector<Cared> cared_;
};

// The top-left corner of the first place (top-most row, then left-most) where every cared-for pixel of
// the needle is within `tolerance` (0-255, the largest of the three channel differences; values outside
// are taken as the nearest end) of the haystack; nothing when there is none, when the needle is larger
// than the haystack, or when it is empty: a picture with nothing to compare is found nowhere rather
// than everywhere.
std::optional<Spot> find(PixelsView haystack, const Needle& needle, int tolerance);
// The same answer by the plain nested loops, every place and every pixel: the reference the tests and
// the benchmark hold find() against.
std::optional<Spot> find_plain(PixelsView haystack, const Image& picture, int tolerance);
// Largest channel difference of two pixels (alpha ignored).
int channel_distance(uint32_t a, uint32_t b);

}  // namespace sk::image
