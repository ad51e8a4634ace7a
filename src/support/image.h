#pragma once
// Pictures in memory: PNG, JPEG and BMP decoded from bytes, PNG encoded, and scaled to the size a window
// needs at its DPI. Users supply their own pictures, so every decoder refuses bad data instead of trusting it.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sk::image {

// Top-down rows of 0xAARRGGBB pixels (bytes B, G, R, A in memory, as a 32-bit DIB section wants them),
// alpha not premultiplied. An image with no pixels is empty.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> bgra;
  bool empty() const { return bgra.empty(); }
  uint32_t at(int x, int y) const { return bgra[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Image&) const = default;
};

// Larger pictures are refused before any pixel memory is taken: a 32-bit process cannot afford them
// and no background needs them.
inline constexpr int kMaxSide = 16384;
inline constexpr int64_t kMaxPixels = int64_t{64} << 20;
bool size_allowed(int64_t width, int64_t height);

// Nothing when the bytes are not a complete, valid picture of an allowed size.
std::optional<Image> decode_png(std::span<const uint8_t> bytes);
// Grey, colour and CMYK JPEGs, baseline or progressive; truncated or damaged entropy data is refused
// rather than shown with invented grey blocks.
std::optional<Image> decode_jpeg(std::span<const uint8_t> bytes);
// Uncompressed Windows bitmaps with an info header or a later one (its colour-space fields ignored):
// 24-bit, 32-bit (plain or with byte-wide channel masks) and 8-bit with a palette, stored bottom-up or
// top-down. A 32-bit picture whose alpha is 0 everywhere (as screen captures are saved) is opaque.
std::optional<Image> decode_bmp(std::span<const uint8_t> bytes);
// Any of these formats, told by its signature, whatever the file's name says.
std::optional<Image> decode(std::span<const uint8_t> bytes);

// An 8-bit RGBA PNG of the picture, every pixel's colour kept even where alpha is 0. Empty for an
// empty picture, one of a size that is not allowed, or when memory runs out.
std::vector<uint8_t> encode_png(const Image& image);

// `source` resampled to width x height: area average along an axis that shrinks, bilinear along one
// that grows, weighted by alpha so transparent pixels lend no colour. Empty for an empty source or a
// size that is not allowed.
Image scaled(const Image& source, int width, int height);

// Mean brightness (0 to 255, weights 299/587/114 for red, green, blue) of the pixels of the rectangle
// that lie in the picture; 255 when none does.
int mean_luma(const Image& image, int x, int y, int width, int height);
// The same over top-down pixels held elsewhere (a DIB section's bits, say).
int mean_luma(std::span<const uint32_t> bgra, int image_width, int image_height, int x, int y, int width, int height);

}  // namespace sk::image
