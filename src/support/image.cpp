#include "support/image.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace sk::image {

bool size_allowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

std::optional<Image> decode_png(std::span<const uint8_t> bytes) {
  // The simplified reader keeps libpng's longjmp inside the library and reports failure as 0.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  struct Release {
    png_image* p;
    ~Release() { png_image_free(p); }
  } release{&png};
  if (bytes.empty() || !png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
  if (!size_allowed(png.width, png.height)) return std::nullopt;
  png.format = PNG_FORMAT_BGRA;
  try {
    Image out{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    out.bgra.resize(static_cast<size_t>(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, out.bgra.data(), static_cast<png_int_32>(png.width * 4), nullptr))
      return std::nullopt;
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

namespace {

// More scans than any encoder writes: a progressive file of thousands of tiny scans would otherwise
// keep the decoder busy for minutes.
constexpr int kMaxScans = 500;

struct JpegDecode {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf fail{};
  bool damaged = false;
  Image out;
};

JpegDecode& owner(j_common_ptr c) { return *static_cast<JpegDecode*>(c->client_data); }

// libjpeg's default error exit ends the process; ours unwinds to the decode call instead.
[[noreturn]] void fail(j_common_ptr c) { std::longjmp(owner(c).fail, 1); }

// Warnings are silent; the ones that mean pixels were made up mark the picture damaged.
void note(j_common_ptr c, int level) {
  if (level != -1) return;
  switch (c->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
      owner(c).damaged = true;
      break;
    default:
      break;
  }
}

void count_scans(j_common_ptr c) {
  auto* d = reinterpret_cast<j_decompress_ptr>(c);
  if (d->is_decompressor && d->input_scan_number > kMaxScans) fail(c);
}

uint8_t ink(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Reads the whole picture into d.out. Every object that a longjmp could skip lives in `d` on the heap,
// so nothing with a destructor is bypassed and no local changes between setjmp and longjmp.
bool run_jpeg(JpegDecode& d, std::span<const uint8_t> bytes) {
  if (setjmp(d.fail)) return false;
  jpeg_create_decompress(&d.info);  // clears every field but the error manager
  d.info.client_data = &d;
  d.progress.progress_monitor = count_scans;
  d.info.progress = &d.progress;
  jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
  if (!size_allowed(d.info.image_width, d.info.image_height)) return false;
  const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&d.info);
  if (d.info.output_components != 4) return false;
  d.out.width = static_cast<int>(d.info.output_width);
  d.out.height = static_cast<int>(d.info.output_height);
  d.out.bgra.resize(static_cast<size_t>(d.out.width) * d.out.height);
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(d.out.bgra.data() + static_cast<size_t>(d.info.output_scanline) * d.out.width);
    jpeg_read_scanlines(&d.info, &row, 1);
  }
  jpeg_finish_decompress(&d.info);
  if (cmyk) {
    // Adobe's writers store CMYK inverted (255 = no ink); files without their marker are plain.
    const bool inverted = d.info.saw_Adobe_marker;
    for (uint32_t& p : d.out.bgra) {
      auto* b = reinterpret_cast<uint8_t*>(&p);
      unsigned c = b[0], m = b[1], y = b[2], k = b[3];
      if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      b[0] = ink(y, k);
      b[1] = ink(m, k);
      b[2] = ink(c, k);
      b[3] = 255;
    }
  }
  return !d.damaged;
}

}  // namespace

std::optional<Image> decode_jpeg(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  std::unique_ptr<JpegDecode> d;
  try {
    d = std::make_unique<JpegDecode>();
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  d->info.err = jpeg_std_error(&d->errors);
  d->errors.error_exit = fail;
  d->errors.emit_message = note;
  bool ok = false;
  try {
    ok = run_jpeg(*d, bytes);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  jpeg_destroy_decompress(&d->info);
  if (!ok) return std::nullopt;
  return std::move(d->out);
}

std::optional<Image> decode(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), bytes.begin()))
    return decode_png(bytes);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return decode_jpeg(bytes);
  return std::nullopt;
}

namespace {

// The source pixels and weights that make one destination pixel along one axis.
struct Taps {
  std::vector<int> first;      // per destination pixel: its first source pixel
  std::vector<int> offset;     // per destination pixel, plus one: its slice of `weight`
  std::vector<float> weight;
};

Taps taps(int from, int to) {
  Taps t;
  t.first.reserve(to);
  t.offset.reserve(to + 1);
  t.offset.push_back(0);
  const double ratio = static_cast<double>(from) / to;
  for (int d = 0; d < to; ++d) {
    if (from > to) {
      // Area average: each source pixel counts by how much of it this destination pixel covers.
      const double lo = d * ratio, hi = (d + 1) * ratio;
      const int a = static_cast<int>(lo);
      const int b = std::min(from, static_cast<int>(std::ceil(hi)));
      t.first.push_back(a);
      for (int s = a; s < b; ++s)
        t.weight.push_back(static_cast<float>((std::min(hi, s + 1.0) - std::max(lo, static_cast<double>(s))) / ratio));
    } else {
      // Bilinear between the two nearest source centres; the edges repeat the outermost pixel.
      const double centre = std::clamp((d + 0.5) * ratio - 0.5, 0.0, from - 1.0);
      const int a = std::min(static_cast<int>(centre), from - 1);
      const float f = static_cast<float>(centre - a);
      t.first.push_back(a);
      t.weight.push_back(1.0f - f);
      if (a + 1 < from) t.weight.push_back(f);
    }
    t.offset.push_back(static_cast<int>(t.weight.size()));
  }
  return t;
}

struct Premul {
  float b = 0, g = 0, r = 0, a = 0;
};

uint32_t channel(float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

}  // namespace

Image scaled(const Image& source, int width, int height) {
  if (source.empty() || !size_allowed(width, height)) return {};
  if (source.width == width && source.height == height) return source;
  const Taps across = taps(source.width, width);
  const Taps down = taps(source.height, height);

  // Rows first, into premultiplied floats, then columns.
  std::vector<Premul> mid(static_cast<size_t>(width) * source.height);
  for (int y = 0; y < source.height; ++y) {
    const uint32_t* in = source.bgra.data() + static_cast<size_t>(y) * source.width;
    Premul* out = mid.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      Premul sum;
      for (int k = across.offset[x], s = across.first[x]; k < across.offset[x + 1]; ++k, ++s) {
        const uint32_t p = in[s];
        const float a = static_cast<float>(p >> 24) * across.weight[k];
        sum.b += static_cast<float>(p & 0xFF) * a;
        sum.g += static_cast<float>(p >> 8 & 0xFF) * a;
        sum.r += static_cast<float>(p >> 16 & 0xFF) * a;
        sum.a += a;
      }
      out[x] = sum;
    }
  }
  Image result{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    uint32_t* out = result.bgra.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      Premul sum;
      for (int k = down.offset[y], s = down.first[y]; k < down.offset[y + 1]; ++k, ++s) {
        const Premul& p = mid[static_cast<size_t>(s) * width + x];
        const float w = down.weight[k];
        sum.b += p.b * w;
        sum.g += p.g * w;
        sum.r += p.r * w;
        sum.a += p.a * w;
      }
      if (sum.a < 0.5f) continue;  // rounds to fully transparent: leave black, alpha 0
      const float unpremultiply = 1.0f / sum.a;
      out[x] = channel(sum.b * unpremultiply) | channel(sum.g * unpremultiply) << 8 |
               channel(sum.r * unpremultiply) << 16 | channel(sum.a) << 24;
    }
  }
  return result;
}

int mean_luma(const Image& image, int x, int y, int width, int height) {
  return mean_luma(image.bgra, image.width, image.height, x, y, width, height);
}

int mean_luma(std::span<const uint32_t> bgra, int image_width, int image_height, int x, int y, int width, int height) {
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + width, image_width), bottom = std::min(y + height, image_height);
  if (left >= right || top >= bottom || bgra.size() < static_cast<size_t>(image_width) * static_cast<size_t>(image_height))
    return 255;
  uint64_t sum = 0;
  for (int row = top; row < bottom; ++row) {
    for (int col = left; col < right; ++col) {
      const uint32_t p = bgra[static_cast<size_t>(row) * static_cast<size_t>(image_width) + static_cast<size_t>(col)];  // bytes B, G, R, A
      sum += 299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF);
    }
  }
  return static_cast<int>(sum / (1000 * static_cast<uint64_t>(right - left) * static_cast<uint64_t>(bottom - top)));
}

}  // namespace sk::image
