// The scaled-background cache's header: only a file made for this picture at this size, holding
// exactly its pixels, is taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/scaled_cache.h"

namespace {

using sk::image::cache_header;
using sk::image::cached_size;
using sk::image::kCacheHeaderBytes;
using sk::image::scaled_key;

const std::vector<uint8_t> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};

// Swapping the sides keeps the pixel count at 558,000, so a key built from the area alone would
// fail here.
TEST(ScaledCache, KeyNamesThePictureAndTheSize) {
  const uint64_t key = scaled_key(kJpeg, 900, 620);
  EXPECT_EQ(key, scaled_key(kJpeg, 900, 620));
  EXPECT_NE(key, scaled_key(kJpeg, 620, 900));
  EXPECT_NE(key, scaled_key(kJpeg, 901, 620));
  std::vector<uint8_t> other = kJpeg;
  // Flips the lowest bit of the last byte, 3 to 2, so the key has to depend on the picture's final
  // byte as well.
  other.back() ^= 1;
  EXPECT_NE(key, scaled_key(other, 900, 620));
}

TEST(ScaledCache, OnlyAMatchingCompleteFileIsTaken) {
  const uint64_t key = scaled_key(kJpeg, 900, 620);
  // Four bytes a pixel: 900 x 620 x 4 = 2,232,000 bytes after the header.
  const uint64_t whole = kCacheHeaderBytes + 900ull * 620 * 4;
  const auto good = cache_header(key, 900, 620);
  ASSERT_EQ(good.size(), kCacheHeaderBytes);
  const auto taken = cached_size(good, key, whole);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->width, 900);
  EXPECT_EQ(taken->height, 620);

  auto bad_magic = good;
  bad_magic[0] = 'X';
  // The file size in the "no pixels" and 70000 x 1 rows agrees with the header, and so does the
  // key, so only a check of the dimensions themselves can refuse them. Those checks must stay even
  // though the length is compared.
  const struct {
    std::string name;
    std::vector<uint8_t> header;
    uint64_t key;
    uint64_t file_bytes;
  } refused[] = {
      {"another picture or size", good, key + 1, whole},
      {"not our file", bad_magic, key, whole},
      {"header cut short", {good.begin(), good.end() - 1}, key, whole},
      {"pixels cut short", good, key, whole - 1},
      {"bytes after the pixels", good, key, whole + 4},
      {"no pixels", cache_header(key, 0, 620), key, kCacheHeaderBytes},
      {"a size no picture may have", cache_header(key, 70000, 1), key, kCacheHeaderBytes + 70000ull * 4},
      {"a width that wraps", cache_header(key, -1, 1), key, kCacheHeaderBytes + 4},
  };
  for (const auto& c : refused) EXPECT_FALSE(cached_size(c.header, c.key, c.file_bytes)) << c.name;
}

}  // namespace
