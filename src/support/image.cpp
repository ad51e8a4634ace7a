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

namespace {

uint32_t le32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}
uint16_t le16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Where a channel mask of 8 contiguous bits starts; -1 for any other mask.
int byte_shift(uint32_t mask) {
  for (int s = 0; s <= 24; ++s)
    if (mask == 0xFFu << s) return s;
  return -1;
}

constexpr size_t kFileHeader = 14;
constexpr uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

// Where the channels sit in a 32-bit pixel; alpha -1 when the pixel carries none.
struct Layout {
  int red = 16, green = 8, blue = 0, alpha = 24;
};

}  // namespace

std::optional<Image> decode_bmp(std::span<const uint8_t> bytes) {
  if (bytes.size() < kFileHeader + 4 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const uint32_t header = le32(bytes, 14);
  // Info (40), the two undocumented extensions with masks (52, 56), V4 (108) and V5 (124).
  if (header != 40 && header != 52 && header != 56 && header != 108 && header != 124) return std::nullopt;
  if (bytes.size() < kFileHeader + header) return std::nullopt;
  const int64_t width = static_cast<int32_t>(le32(bytes, 18));
  const int64_t stored_height = static_cast<int32_t>(le32(bytes, 22));  // negative: rows top-down
  const int64_t height = stored_height < 0 ? -stored_height : stored_height;
  const unsigned planes = le16(bytes, 26), bits = le16(bytes, 28);
  const uint32_t compression = le32(bytes, 30), colours_used = le32(bytes, 46);
  if (planes != 1 || !size_allowed(width, height)) return std::nullopt;

  // Masks and palette follow the header; the pixels start at the file header's offset, after them.
  uint64_t tables_end = kFileHeader + header;
  Layout layout;
  size_t palette_at = 0, palette_size = 0;
  if (bits == 32 && (compression == kBitFields || compression == kAlphaBitFields)) {
    const size_t masks_at = header == 40 ? tables_end : kFileHeader + 40;
    const int mask_count = compression == kAlphaBitFields || header >= 56 ? 4 : 3;
    if (header == 40) tables_end += 4 * static_cast<uint64_t>(mask_count);
    else if (header < 40 + 4 * static_cast<uint32_t>(mask_count)) return std::nullopt;  // 52 holds no alpha mask
    if (bytes.size() < tables_end) return std::nullopt;
    const uint32_t r = le32(bytes, masks_at), g = le32(bytes, masks_at + 4), b = le32(bytes, masks_at + 8);
    const uint32_t a = mask_count == 4 ? le32(bytes, masks_at + 12) : 0;
    layout = {byte_shift(r), byte_shift(g), byte_shift(b), a ? byte_shift(a) : -1};
    if (layout.red < 0 || layout.green < 0 || layout.blue < 0 || (a && layout.alpha < 0) || ((r | g | b) & a) ||
        (r & g) || (r & b) || (g & b))
      return std::nullopt;
  } else if (bits == 8 && compression == kRgb) {
    palette_size = colours_used ? colours_used : 256;
    if (palette_size > 256) return std::nullopt;
    palette_at = static_cast<size_t>(tables_end);
    tables_end += 4 * static_cast<uint64_t>(palette_size);
  } else if ((bits != 24 && bits != 32) || compression != kRgb) {
    return std::nullopt;
  }

  const uint64_t offset = le32(bytes, 10);
  const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  if (offset < tables_end || offset > bytes.size() || stride * static_cast<uint64_t>(height) > bytes.size() - offset)
    return std::nullopt;

  try {
    Image out{static_cast<int>(width), static_cast<int>(height), {}};
    out.bgra.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    uint32_t alpha_seen = 0;
    for (int y = 0; y < out.height; ++y) {
      const int stored_row = stored_height < 0 ? y : out.height - 1 - y;
      const uint8_t* in = bytes.data() + offset + stride * static_cast<uint64_t>(stored_row);
      uint32_t* row = out.bgra.data() + static_cast<size_t>(y) * out.width;
      if (bits == 8) {
        for (int x = 0; x < out.width; ++x) {
          if (in[x] >= palette_size) return std::nullopt;
          row[x] = le32(bytes, palette_at + 4 * size_t{in[x]}) | 0xFF000000u;
        }
      } else if (bits == 24) {
        for (int x = 0; x < out.width; ++x, in += 3)
          row[x] = uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | 0xFF000000u;
      } else {
        for (int x = 0; x < out.width; ++x, in += 4) {
          const uint32_t p = uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
          const uint32_t a = layout.alpha < 0 ? 0 : p >> layout.alpha & 0xFF;
          alpha_seen |= a;
          row[x] = (p >> layout.blue & 0xFF) | (p >> layout.green & 0xFF) << 8 | (p >> layout.red & 0xFF) << 16 | a << 24;
        }
      }
    }
    // Screen captures saved as 32-bit leave the fourth byte 0: a picture transparent everywhere means
    // the byte is not alpha at all.
    if (bits == 32 && !alpha_seen)
      for (uint32_t& p : out.bgra) p |= 0xFF000000u;
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

namespace {

// Everything the PNG writer's callbacks reach, outside the frame that calls setjmp.
struct PngWrite {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> out;
};

void put_png(png_structp png, png_bytep data, size_t size) {
  auto& w = *static_cast<PngWrite*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    w.out.insert(w.out.end(), data, data + size);
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  // Unwind to the setjmp only once the handler is left: a longjmp out of a catch block skips its end.
  if (!stored) png_error(png, "out of memory");
}

void flush_png(png_structp) {}
[[noreturn]] void png_failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warned(png_structp, png_const_charp) {}

// No local here changes after setjmp, and nothing with a destructor lives in this frame.
bool run_png_write(PngWrite& w, const Image& image) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_set_write_fn(w.png, &w, put_png, flush_png);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  png_set_bgr(w.png);  // our pixels lie in memory as B, G, R, A
  for (int y = 0; y < image.height; ++y)
    png_write_row(w.png, reinterpret_cast<png_const_bytep>(image.bgra.data() + static_cast<size_t>(y) * image.width));
  png_write_end(w.png, nullptr);
  return true;
}

}  // namespace

std::vector<uint8_t> encode_png(const Image& image) {
  if (image.empty() || !size_allowed(image.width, image.height) ||
      image.bgra.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    return {};
  PngWrite w;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
  if (!w.png) return {};
  w.info = png_create_info_struct(w.png);
  const bool ok = w.info && run_png_write(w, image);
  png_destroy_write_struct(&w.png, &w.info);
  if (!ok) return {};
  return std::move(w.out);
}

std::optional<Image> decode(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), bytes.begin()))
    return decode_png(bytes);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return decode_jpeg(bytes);
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return decode_bmp(bytes);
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
