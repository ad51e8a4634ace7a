// Decoding pictures we encode here with the same libraries (BMPs laid out byte by byte), refusing
// damaged and oversized ones, writing PNGs, and scaling pictures to window sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "support/image.h"

namespace sk::image {
// Failures show small pictures pixel by pixel rather than as raw object bytes.
void PrintTo(const Image& im, std::ostream* os) {
  *os << im.width << "x" << im.height;
  if (im.bgra.size() > 64) return;
  for (uint32_t p : im.bgra) *os << " " << std::hex << std::setw(8) << std::setfill('0') << p << std::dec;
}
}  // namespace sk::image

namespace {

using sk::image::Image;
using Bytes = std::vector<uint8_t>;

uint32_t bgra(int r, int g, int b, int a = 255) {
  return static_cast<uint32_t>(a) << 24 | r << 16 | g << 8 | b;
}
int red(uint32_t p) { return p >> 16 & 0xFF; }
int green(uint32_t p) { return p >> 8 & 0xFF; }
int blue(uint32_t p) { return p & 0xFF; }
int alpha(uint32_t p) { return p >> 24; }

// Smooth colours (lossy JPEG keeps them close) that still differ in every channel across the picture.
Image sample(int w, int h, bool with_alpha = false) {
  Image im{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      im.bgra[static_cast<size_t>(y) * w + x] =
          bgra(40 + 180 * x / w, 60 + 150 * y / h, 200 - 120 * (x + y) / (w + h), with_alpha ? (x * 37 + y * 11) % 256 : 255);
  return im;
}

Bytes encode_png(const void* pixels, int w, int h, png_uint_32 format) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = w;
  png.height = h;
  png.format = format;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_get_memory_size(png, size, 0, pixels, 0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0, pixels, 0, nullptr));
  out.resize(size);
  return out;
}

struct JpegOptions {
  J_COLOR_SPACE space = JCS_EXT_BGRA;  // what the pixels are given as
  int components = 4;
  bool progressive = false;
  bool adobe_cmyk = false;  // CMYK stored inverted, with Adobe's marker
  std::vector<jpeg_scan_info> scans = {};  // a progressive scan script of our own
};

Bytes encode_jpeg(const uint8_t* pixels, int w, int h, JpegOptions o) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = o.components;
  c.in_color_space = o.space;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (o.progressive) jpeg_simple_progression(&c);
  if (!o.scans.empty()) {
    c.scan_info = o.scans.data();
    c.num_scans = static_cast<int>(o.scans.size());
  }
  c.write_Adobe_marker = o.adobe_cmyk;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(pixels) + static_cast<size_t>(c.next_scanline) * w * o.components;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

Bytes encode_jpeg(const Image& im) {
  return encode_jpeg(reinterpret_cast<const uint8_t*>(im.bgra.data()), im.width, im.height, {});
}

// Where `what` first occurs in `b`; b.size() when it does not.
size_t find(const Bytes& b, std::initializer_list<uint8_t> what) {
  return std::search(b.begin(), b.end(), what.begin(), what.end()) - b.begin();
}

int max_difference(const Image& a, const Image& b) {
  int worst = 0;
  for (size_t i = 0; i < a.bgra.size(); ++i)
    worst = std::max({worst, std::abs(red(a.bgra[i]) - red(b.bgra[i])), std::abs(green(a.bgra[i]) - green(b.bgra[i])),
                      std::abs(blue(a.bgra[i]) - blue(b.bgra[i])), std::abs(alpha(a.bgra[i]) - alpha(b.bgra[i]))});
  return worst;
}

TEST(ImageDecode, PngRoundTripsEveryLayoutExactly) {
  const int w = 19, h = 7;  // odd sizes: rows are not multiples of any alignment
  const Image colour = sample(w, h, true);
  std::vector<uint8_t> grey(w * h), grey_alpha(w * h * 2), rgb(w * h * 3);
  for (int i = 0; i < w * h; ++i) {
    const uint32_t p = colour.bgra[i];
    grey[i] = static_cast<uint8_t>(green(p));
    grey_alpha[2 * i] = static_cast<uint8_t>(green(p));
    grey_alpha[2 * i + 1] = static_cast<uint8_t>(alpha(p));
    rgb[3 * i] = static_cast<uint8_t>(red(p));
    rgb[3 * i + 1] = static_cast<uint8_t>(green(p));
    rgb[3 * i + 2] = static_cast<uint8_t>(blue(p));
  }
  auto expect = [&](auto pixel) {
    Image e{w, h, std::vector<uint32_t>(w * h)};
    for (int i = 0; i < w * h; ++i) e.bgra[i] = pixel(colour.bgra[i]);
    return e;
  };
  struct Case {
    const char* name;
    Bytes file;
    Image want;
  } cases[] = {
      {"BGRA with alpha", encode_png(colour.bgra.data(), w, h, PNG_FORMAT_BGRA), colour},
      {"RGB", encode_png(rgb.data(), w, h, PNG_FORMAT_RGB),
       expect([](uint32_t p) { return bgra(red(p), green(p), blue(p)); })},
      {"grey", encode_png(grey.data(), w, h, PNG_FORMAT_GRAY),
       expect([](uint32_t p) { return bgra(green(p), green(p), green(p)); })},
      {"grey with alpha", encode_png(grey_alpha.data(), w, h, PNG_FORMAT_GA),
       expect([](uint32_t p) { return bgra(green(p), green(p), green(p), alpha(p)); })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto png = sk::image::decode_png(c.file);
    ASSERT_TRUE(png);
    EXPECT_EQ(*png, c.want);
    auto sniffed = sk::image::decode(c.file);
    ASSERT_TRUE(sniffed);
    EXPECT_EQ(*sniffed, c.want);
  }
}

TEST(ImageDecode, JpegRoundTripsColourGreyProgressiveAndCmyk) {
  const int w = 37, h = 23;  // not a multiple of the 16-pixel block
  const Image colour = sample(w, h);
  std::vector<uint8_t> grey(w * h), cmyk(w * h * 4);
  Image grey_want{w, h, std::vector<uint32_t>(w * h)}, cmyk_want{w, h, std::vector<uint32_t>(w * h)};
  for (int i = 0; i < w * h; ++i) {
    const uint32_t p = colour.bgra[i];
    grey[i] = static_cast<uint8_t>(green(p));
    grey_want.bgra[i] = bgra(green(p), green(p), green(p));
    // Adobe's inverted CMYK with no black ink: the stored values are the RGB values themselves.
    cmyk[4 * i] = static_cast<uint8_t>(red(p));
    cmyk[4 * i + 1] = static_cast<uint8_t>(green(p));
    cmyk[4 * i + 2] = static_cast<uint8_t>(blue(p));
    cmyk[4 * i + 3] = 255;
  }
  const auto* colour_bytes = reinterpret_cast<const uint8_t*>(colour.bgra.data());
  struct Case {
    const char* name;
    Bytes file;
    const Image& want;
  } cases[] = {
      {"colour", encode_jpeg(colour_bytes, w, h, {}), colour},
      {"progressive", encode_jpeg(colour_bytes, w, h, {.progressive = true}), colour},
      {"grey", encode_jpeg(grey.data(), w, h, {.space = JCS_GRAYSCALE, .components = 1}), grey_want},
      {"CMYK", encode_jpeg(cmyk.data(), w, h, {.space = JCS_CMYK, .components = 4, .adobe_cmyk = true}), colour},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto jpeg = sk::image::decode(c.file);
    ASSERT_TRUE(jpeg);
    ASSERT_EQ(jpeg->width, w);
    ASSERT_EQ(jpeg->height, h);
    ASSERT_EQ(jpeg->bgra.size(), static_cast<size_t>(w * h));
    EXPECT_LE(max_difference(*jpeg, c.want), 8) << "lossy, but close at quality 95";
    EXPECT_TRUE(std::all_of(jpeg->bgra.begin(), jpeg->bgra.end(), [](uint32_t p) { return alpha(p) == 255; }));
  }
}

// A copy cut off before its end is refused, never decoded from bytes beyond its end (ASan watches).
// libpng's reader stops after the last pixel chunk, so a PNG that lacks only its end chunk still shows.
TEST(ImageDecode, TruncatedFilesAreRefused) {
  const Image im = sample(24, 16, true);
  const Bytes png = encode_png(im.bgra.data(), im.width, im.height, PNG_FORMAT_BGRA);
  const Bytes jpeg = encode_jpeg(im);
  const Bytes progressive =
      encode_jpeg(reinterpret_cast<const uint8_t*>(im.bgra.data()), im.width, im.height, {.progressive = true});
  const size_t iend = find(png, {'I', 'E', 'N', 'D'}) - 4;  // the end chunk's length field
  struct Case {
    const char* name;
    const Bytes& file;
    size_t pixels_end;  // no prefix shorter than this may decode
  } cases[] = {{"PNG", png, iend}, {"JPEG", jpeg, jpeg.size()}, {"progressive JPEG", progressive, progressive.size()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto whole = sk::image::decode(c.file);
    ASSERT_TRUE(whole);
    for (size_t n = 0; n < c.file.size(); ++n) {
      const auto cut = sk::image::decode(Bytes(c.file.begin(), c.file.begin() + n));
      if (n < c.pixels_end) {
        EXPECT_FALSE(cut) << "prefix of " << n << " of " << c.file.size() << " bytes";
      } else {
        EXPECT_EQ(cut, whole) << "prefix of " << n << " of " << c.file.size() << " bytes";
      }
    }
  }
}

// A progressive JPEG may send its data in any number of scans; past 500 the decoder gives up rather
// than spend minutes on one picture.
TEST(ImageDecode, ProgressiveScansAreLimited) {
  std::vector<uint8_t> grey(64);
  for (int i = 0; i < 64; ++i) grey[i] = static_cast<uint8_t>(i * 3);
  // DC in two scans, then each AC coefficient alone, its bits spread over `steps` scans.
  auto in_scans = [&](int steps) {
    JpegOptions o{.space = JCS_GRAYSCALE, .components = 1};
    o.scans = {{1, {0}, 0, 0, 0, 1}, {1, {0}, 0, 0, 1, 0}};
    for (int k = 1; k < 64; ++k)
      for (int s = 0; s < steps; ++s) o.scans.push_back({1, {0}, k, k, s ? steps - s : 0, steps - 1 - s});
    return encode_jpeg(grey.data(), 8, 8, o);
  };
  EXPECT_TRUE(sk::image::decode_jpeg(in_scans(7))) << "2 + 63 * 7 = 443 scans";
  EXPECT_FALSE(sk::image::decode_jpeg(in_scans(9))) << "2 + 63 * 9 = 569 scans";
}

TEST(ImageDecode, DamagedOrForeignBytesAreRefused) {
  const Image im = sample(16, 16);
  const Bytes png = encode_png(im.bgra.data(), 16, 16, PNG_FORMAT_BGRA);
  const Bytes jpeg = encode_jpeg(im);
  auto changed = [](Bytes b, size_t at, uint8_t v) {
    b.at(at) = v;
    return b;
  };
  const size_t idat = find(png, {'I', 'D', 'A', 'T'});
  const size_t sof = find(jpeg, {0xFF, 0xC0});
  ASSERT_LT(idat, png.size());
  ASSERT_LT(sof, jpeg.size());
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"nothing", {}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"BMP header", Bytes{'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}},
      {"PNG pixel data fails its checksum", changed(png, idat + 8, png[idat + 8] ^ 0x55)},
      {"PNG signature on JPEG data", [&] {
         Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
         b.insert(b.end(), jpeg.begin(), jpeg.end());
         return b;
       }()},
      {"JPEG frame of height 0", changed(changed(jpeg, sof + 5, 0), sof + 6, 0)},
      {"JPEG frame of 7 colour components", changed(jpeg, sof + 9, 7)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(sk::image::decode(c.bytes)) << c.name;
    EXPECT_FALSE(sk::image::decode_png(c.bytes)) << c.name;
    EXPECT_FALSE(sk::image::decode_jpeg(c.bytes)) << c.name;
  }
}

// A header may claim any size; the claim is refused before memory for it is taken.
TEST(ImageDecode, OversizedPicturesAreRefusedFromTheirHeader) {
  struct Case {
    int64_t w, h;
    bool allowed;
  } sizes[] = {{1, 1, true},          {16384, 4096, true},  {8192, 8192, true},   {8192, 8193, false},
               {16385, 1, false},     {1, 16385, false},    {16384, 16384, false}, {0, 10, false},
               {10, 0, false},        {-5, 10, false}};
  for (const auto& s : sizes) EXPECT_EQ(sk::image::size_allowed(s.w, s.h), s.allowed) << s.w << "x" << s.h;

  const Image im = sample(8, 8);
  const Bytes png = encode_png(im.bgra.data(), 8, 8, PNG_FORMAT_BGRA);
  const Bytes jpeg = encode_jpeg(im);
  auto png_claiming = [&](uint32_t w, uint32_t h) {
    Bytes b = png;  // IHDR data at 16, its CRC over type and data at 29
    for (int i = 0; i < 4; ++i) b[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i)), b[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    const uint32_t crc = static_cast<uint32_t>(crc32(0, b.data() + 12, 17));
    for (int i = 0; i < 4; ++i) b[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return b;
  };
  auto jpeg_claiming = [&](uint16_t w, uint16_t h) {
    Bytes b = jpeg;
    const size_t sof = find(b, {0xFF, 0xC0});
    b[sof + 5] = static_cast<uint8_t>(h >> 8), b[sof + 6] = static_cast<uint8_t>(h);
    b[sof + 7] = static_cast<uint8_t>(w >> 8), b[sof + 8] = static_cast<uint8_t>(w);
    return b;
  };
  EXPECT_FALSE(sk::image::decode(png_claiming(20000, 8)));
  EXPECT_FALSE(sk::image::decode(png_claiming(9000, 9000)));
  EXPECT_FALSE(sk::image::decode(png_claiming(0x7FFFFFFF, 0x7FFFFFFF)));
  EXPECT_FALSE(sk::image::decode(jpeg_claiming(20000, 8)));
  EXPECT_FALSE(sk::image::decode(jpeg_claiming(9000, 9000)));
  // The patched headers themselves are sound: a small claim still decodes (and fails only on its data).
  EXPECT_TRUE(sk::image::decode(png_claiming(8, 8)));
}

void put16(Bytes& b, uint32_t v) {
  for (int i = 0; i < 2; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A BMP file: file header, an info header of `header` bytes (masks at its byte 40 when given), the
// tables (masks or palette) after it, then the rows exactly as given.
struct Bmp {
  int32_t width, height;
  uint16_t bits;
  uint32_t compression = 0;
  Bytes rows;
  Bytes tables = {};
  uint32_t header = 40;
  std::vector<uint32_t> header_masks = {};
  uint32_t colours_used = 0;
  uint16_t planes = 1;
  size_t gap = 0;       // bytes between the tables and the rows
  int64_t offset = -1;  // where the header says the rows start; -1: where they do

  Bytes file() const {
    Bytes b{'B', 'M'};
    const size_t start = 14 + header + tables.size() + gap;
    put32(b, static_cast<uint32_t>(start + rows.size()));
    put32(b, 0);
    put32(b, offset >= 0 ? static_cast<uint32_t>(offset) : static_cast<uint32_t>(start));
    put32(b, header);
    put32(b, static_cast<uint32_t>(width));
    put32(b, static_cast<uint32_t>(height));
    put16(b, planes);
    put16(b, bits);
    put32(b, compression);
    put32(b, static_cast<uint32_t>(rows.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, colours_used);
    put32(b, 0);
    for (uint32_t m : header_masks) put32(b, m);
    b.resize(14 + header, 0);
    b.insert(b.end(), tables.begin(), tables.end());
    b.resize(start, 0);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
  }
};

Bytes words(std::initializer_list<uint32_t> ws) {
  Bytes b;
  for (uint32_t w : ws) put32(b, w);
  return b;
}

constexpr uint8_t kPad = 0xEE;  // row padding that would show if it were read as a pixel

// 3x2, stored bottom-up: each 9-byte row padded to 12.
const Bytes kRows24 = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x1E, 0x14, 0x0A, kPad, kPad, kPad,   // bottom row
                       0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, kPad, kPad, kPad};  // top row
const Image kWant24{3, 2, {bgra(255, 0, 0), bgra(0, 255, 0), bgra(0, 0, 255),  //
                           bgra(255, 255, 255), bgra(0, 0, 0), bgra(10, 20, 30)}};

TEST(ImageDecode, BmpLayoutsDecode) {
  // 2x2 top-down, bytes B, G, R, A; the alpha-0 pixel stays transparent beside ones that are not.
  const Bytes rows32 = {1, 2, 3, 0x80, 4, 5, 6, 0, 7, 8, 9, 0xFF, 10, 11, 12, 0x01};
  const Image want32{2, 2, {bgra(3, 2, 1, 0x80), bgra(6, 5, 4, 0), bgra(9, 8, 7, 0xFF), bgra(12, 11, 10, 1)}};
  const Bytes rows32_no_alpha = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
  const Image want32_opaque{2, 2, {bgra(3, 2, 1), bgra(6, 5, 4), bgra(9, 8, 7), bgra(12, 11, 10)}};
  // Bytes R, G, B, unused: masks other than the usual order are honoured.
  const Bytes rows_rgbx = {10, 20, 30, 0x99, 40, 50, 60, 0x99};
  const Image want_rgbx{2, 1, {bgra(10, 20, 30), bgra(40, 50, 60)}};
  // Bytes A, B, G, R with the alpha mask in a V5 header.
  const Bytes rows_abgr = {0x40, 3, 2, 1, 0, 6, 5, 4};
  const Image want_abgr{2, 1, {bgra(1, 2, 3, 0x40), bgra(4, 5, 6, 0)}};
  // 5x2 bottom-up, one byte a pixel padded to 8, a palette of three.
  const Bytes palette = words({0x00102030, 0xAA405060, 0x00708090});
  const Bytes rows8 = {2, 1, 0, 1, 2, kPad, kPad, kPad, 0, 0, 1, 1, 2, kPad, kPad, kPad};
  const Image want8{5, 2, {bgra(0x10, 0x20, 0x30), bgra(0x10, 0x20, 0x30), bgra(0x40, 0x50, 0x60), bgra(0x40, 0x50, 0x60),
                           bgra(0x70, 0x80, 0x90), bgra(0x70, 0x80, 0x90), bgra(0x40, 0x50, 0x60), bgra(0x10, 0x20, 0x30),
                           bgra(0x40, 0x50, 0x60), bgra(0x70, 0x80, 0x90)}};
  struct Case {
    const char* name;
    Bmp bmp;
    const Image& want;
  } cases[] = {
      {"24-bit bottom-up", {.width = 3, .height = 2, .bits = 24, .rows = kRows24}, kWant24},
      {"24-bit, V4 header", {.width = 3, .height = 2, .bits = 24, .rows = kRows24, .header = 108}, kWant24},
      {"24-bit, pixels after a gap", {.width = 3, .height = 2, .bits = 24, .rows = kRows24, .gap = 30}, kWant24},
      {"24-bit top-down", {.width = 3, .height = -2, .bits = 24, .rows = [] {
                              Bytes b(kRows24.begin() + 12, kRows24.end());
                              b.insert(b.end(), kRows24.begin(), kRows24.begin() + 12);
                              return b;
                            }()},
       kWant24},
      {"32-bit top-down with alpha", {.width = 2, .height = -2, .bits = 32, .rows = rows32}, want32},
      {"32-bit top-down, alpha 0 everywhere", {.width = 2, .height = -2, .bits = 32, .rows = rows32_no_alpha},
       want32_opaque},
      {"32-bit bottom-up", {.width = 2, .height = 2, .bits = 32, .rows = [&] {
                              Bytes b(rows32.begin() + 8, rows32.end());
                              b.insert(b.end(), rows32.begin(), rows32.begin() + 8);
                              return b;
                            }()},
       want32},
      {"bit fields after an info header",
       {.width = 2, .height = 1, .bits = 32, .compression = 3, .rows = rows_rgbx,
        .tables = words({0x000000FF, 0x0000FF00, 0x00FF0000})},
       want_rgbx},
      {"bit fields with alpha in a V5 header",
       {.width = 2, .height = 1, .bits = 32, .compression = 3, .rows = rows_abgr, .header = 124,
        .header_masks = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}},
       want_abgr},
      {"8-bit with a palette", {.width = 5, .height = 2, .bits = 8, .rows = rows8, .tables = palette, .colours_used = 3},
       want8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = c.bmp.file();
    const auto bmp = sk::image::decode_bmp(file);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(*bmp, c.want);
    EXPECT_EQ(sk::image::decode(file), bmp) << "told by its signature";
  }
}

TEST(ImageDecode, DamagedBmpsAreRefused) {
  const Bmp good{.width = 3, .height = 2, .bits = 24, .rows = kRows24};
  ASSERT_TRUE(sk::image::decode_bmp(good.file()));
  auto with = [&](auto change) {
    Bmp b = good;
    change(b);
    return b.file();
  };
  auto fields = [&](uint32_t compression, Bytes masks) {
    Bytes rows(8, 0);
    return Bmp{.width = 2, .height = 1, .bits = 32, .compression = compression, .rows = rows, .tables = masks}.file();
  };
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"core header", with([](Bmp& b) { b.header = 12; })},
      {"OS/2 header", with([](Bmp& b) { b.header = 64; })},
      {"two planes", with([](Bmp& b) { b.planes = 2; })},
      {"16-bit", with([](Bmp& b) { b.bits = 16; })},
      {"4-bit", with([](Bmp& b) { b.bits = 4; })},
      {"run-length coded", with([](Bmp& b) { b.compression = 1; })},
      {"24-bit with bit fields", with([](Bmp& b) { b.compression = 3; })},
      {"width 0", with([](Bmp& b) { b.width = 0; })},
      {"negative width", with([](Bmp& b) { b.width = -3; })},
      {"height 0", with([](Bmp& b) { b.height = 0; })},
      {"lowest height", with([](Bmp& b) { b.height = INT32_MIN; })},
      {"pixels inside the header", with([](Bmp& b) { b.offset = 20; })},
      {"pixels past the end", with([](Bmp& b) { b.offset = 0xFFFFFFF0; b.rows.clear(); })},
      {"one row more than stored", with([](Bmp& b) { b.height = 3; })},
      {"rows wider than stored", with([](Bmp& b) { b.width = 5; })},
      {"wider than allowed", with([](Bmp& b) { b.width = 16385; b.height = 1; })},
      {"more pixels than allowed", with([](Bmp& b) { b.width = 9000; b.height = -9000; })},
      {"large but allowed, data missing", with([](Bmp& b) { b.width = 16384; b.height = 4096; b.bits = 32; })},
      {"a 16-bit mask", fields(3, words({0xFFFF0000, 0x0000FF00, 0x000000FF}))},
      {"a mask in two pieces", fields(3, words({0x00F00F00, 0x0000FF00, 0x000000FF}))},
      {"red and green masks overlap", fields(3, words({0x00FF0000, 0x00FF0000, 0x000000FF}))},
      {"alpha mask overlaps blue", fields(6, words({0x00FF0000, 0x0000FF00, 0x000000FF, 0x000000FF}))},
      {"masks cut off", fields(3, words({0x00FF0000, 0x0000FF00}))},
      {"a palette index past the palette", [] {
         return Bmp{.width = 2, .height = 1, .bits = 8, .rows = {0, 2, 0, 0}, .tables = words({1, 2}), .colours_used = 2}.file();
       }()},
      {"a palette of 257 colours", [] {
         return Bmp{.width = 1, .height = 1, .bits = 8, .rows = {0, 0, 0, 0}, .tables = Bytes(4 * 257, 0),
                    .colours_used = 257}.file();
       }()},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(sk::image::decode_bmp(c.file)) << c.name;
    EXPECT_FALSE(sk::image::decode(c.file)) << c.name;
  }
  // Every prefix of a good file is short of some byte it needs.
  const Bytes whole = good.file();
  for (size_t n = 0; n < whole.size(); ++n)
    EXPECT_FALSE(sk::image::decode(Bytes(whole.begin(), whole.begin() + n))) << "prefix of " << n << " bytes";
}

// What we write reads back exactly, colour kept under alpha 0, as 8-bit RGBA.
TEST(ImageEncode, PngRoundTripsThroughTheDecoder) {
  const Image with_alpha = sample(19, 7, true);
  ASSERT_EQ(alpha(with_alpha.at(0, 0)), 0);
  ASSERT_NE(with_alpha.at(0, 0) & 0xFFFFFF, 0u);
  for (const Image& im : {with_alpha, sample(1, 1), sample(300, 2, true), kWant24}) {
    SCOPED_TRACE(std::to_string(im.width) + "x" + std::to_string(im.height));
    const Bytes png = sk::image::encode_png(im);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], PNG_COLOR_TYPE_RGB_ALPHA);
    const auto back = sk::image::decode(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, im);
  }
}

TEST(ImageEncode, NothingForPicturesThatCannotBeWritten) {
  EXPECT_TRUE(sk::image::encode_png(Image{}).empty());
  EXPECT_TRUE(sk::image::encode_png(Image{3, 2, std::vector<uint32_t>(5)}).empty()) << "pixels missing";
  EXPECT_TRUE(sk::image::encode_png(Image{16385, 1, std::vector<uint32_t>(16385)}).empty()) << "too wide";
}

Image row(std::initializer_list<uint32_t> pixels) {
  return {static_cast<int>(pixels.size()), 1, std::vector<uint32_t>(pixels)};
}

TEST(ImageScale, KnownResults) {
  const uint32_t black = bgra(0, 0, 0), white = bgra(255, 255, 255);
  const Image blocks{4, 2, {bgra(200, 0, 0), bgra(200, 0, 0), bgra(0, 0, 100), bgra(0, 0, 100),  //
                            bgra(200, 0, 0), bgra(200, 0, 0), bgra(0, 0, 100), bgra(0, 0, 100)}};
  struct Case {
    const char* name;
    Image source;
    int w, h;
    Image want;
  } cases[] = {
      {"halved: each pixel the average of its block", blocks, 2, 1, row({bgra(200, 0, 0), bgra(0, 0, 100)})},
      {"two to one: the mean", row({black, white}), 1, 1, row({bgra(128, 128, 128)})},
      {"three to two: by covered area", row({black, white, black}), 2, 1, row({bgra(85, 85, 85), bgra(85, 85, 85)})},
      {"doubled: bilinear between centres, edges held", row({black, white}), 4, 1,
       row({black, bgra(64, 64, 64), bgra(191, 191, 191), white})},
      {"transparent pixels lend no colour", row({bgra(255, 0, 0, 0), bgra(0, 0, 255)}), 1, 1,
       row({bgra(0, 0, 255, 128)})},
      {"same size: unchanged", blocks, 4, 2, blocks},
  };
  for (const auto& c : cases) EXPECT_EQ(sk::image::scaled(c.source, c.w, c.h), c.want) << c.name;
}

// The brightness beneath a control: its rectangle clipped to the picture, red, green and blue weighed
// as the eye does.
TEST(ImageLuma, MeanOfTheRectangleInsideThePicture) {
  const Image blocks{4, 2, {bgra(255, 255, 255), bgra(255, 255, 255), bgra(0, 0, 0), bgra(0, 0, 0),  //
                            bgra(255, 255, 255), bgra(255, 255, 255), bgra(0, 0, 0), bgra(0, 0, 0)}};
  EXPECT_EQ(sk::image::mean_luma(blocks, 0, 0, 2, 2), 255);
  EXPECT_EQ(sk::image::mean_luma(blocks, 2, 0, 2, 2), 0);
  EXPECT_EQ(sk::image::mean_luma(blocks, 0, 0, 4, 2), 127);
  EXPECT_EQ(sk::image::mean_luma(blocks, 3, -5, 10, 10), 0);  // clipped to the picture
  EXPECT_EQ(sk::image::mean_luma(blocks, 4, 0, 2, 2), 255);   // nothing of the picture
  EXPECT_EQ(sk::image::mean_luma(row({bgra(255, 0, 0)}), 0, 0, 1, 1), 76);   // red
  EXPECT_EQ(sk::image::mean_luma(row({bgra(0, 255, 0)}), 0, 0, 1, 1), 149);  // green
  EXPECT_EQ(sk::image::mean_luma(row({bgra(0, 0, 255)}), 0, 0, 1, 1), 29);   // blue
}

// Any size at any ratio: a flat colour stays exact, and the average brightness of a picture survives.
TEST(ImageScale, FlatStaysFlatAndBrightnessIsKept) {
  const Image flat{3, 5, std::vector<uint32_t>(15, bgra(201, 17, 96))};
  const Image picture = sample(90, 62);
  auto mean_green = [](const Image& im) {
    double sum = 0;
    for (uint32_t p : im.bgra) sum += green(p);
    return sum / static_cast<double>(im.bgra.size());
  };
  const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {7, 11}, {89, 61}, {91, 63}, {45, 31}, {146, 100}, {300, 7}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Image f = sk::image::scaled(flat, w, h);
    ASSERT_EQ(f.width, w);
    ASSERT_EQ(f.height, h);
    EXPECT_TRUE(std::all_of(f.bgra.begin(), f.bgra.end(), [](uint32_t p) { return p == bgra(201, 17, 96); }));
    const Image s = sk::image::scaled(picture, w, h);
    ASSERT_EQ(s.bgra.size(), static_cast<size_t>(w * h));
    if (w < picture.width && h < picture.height) {
      EXPECT_NEAR(mean_green(s), mean_green(picture), 0.5);
    }
  }
}

TEST(ImageScale, RefusesEmptySourcesAndUnallowedSizes) {
  const Image one = row({bgra(1, 2, 3)});
  EXPECT_TRUE(sk::image::scaled(Image{}, 10, 10).empty());
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}, {16385, 1}, {9000, 9000}})
    EXPECT_TRUE(sk::image::scaled(one, w, h).empty()) << w << "x" << h;
}

}  // namespace
