// Decoding pictures we encode here with the same libraries, refusing damaged and oversized ones, and
// scaling them to window sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "support/image.h"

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
