/*
 * Builds and checks the header in front of the cached pixels: four magic bytes, the 64-bit key,
 * then width and height, all little-endian. cached_size reads back at fixed offsets what
 * cache_header appended in order, so the two must change together. The key has to come from the
 * same scaled_key inputs on both sides, or the lookup misses.
 */
#include "support/scaled_cache.h"

#include <cstring>

#include "support/byte_hash.h"
#include "support/image.h"

namespace sk::image {
namespace {

constexpr uint8_t kMagic[4] = {'S', 'K', 'S', 'C'};

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Does no bounds check of its own: the caller makes sure that `at` + `bytes` lies inside `in`.
uint64_t get(std::span<const uint8_t> in, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(in[at + static_cast<size_t>(i)]) << (8 * i);
  return v;
}

}  // namespace

uint64_t scaled_key(std::span<const uint8_t> source, int width, int height) {
  const uint32_t size[2] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  // The picture's hash goes into the hash of the size, so the key depends on both.
  return byte_hash(std::as_bytes(std::span(size)), byte_hash(source));
}

std::vector<uint8_t> cache_header(uint64_t key, int width, int height) {
  std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
  put_u32(out, static_cast<uint32_t>(key));
  put_u32(out, static_cast<uint32_t>(key >> 32));
  put_u32(out, static_cast<uint32_t>(width));
  put_u32(out, static_cast<uint32_t>(height));
  return out;
}

std::optional<CachedSize> cached_size(std::span<const uint8_t> header, uint64_t key, uint64_t file_bytes) {
  if (header.size() < kCacheHeaderBytes || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  if (get(header, 4, 8) != key) return std::nullopt;
  const auto width = static_cast<int64_t>(get(header, 12, 4)), height = static_cast<int64_t>(get(header, 16, 4));
  if (width <= 0 || height <= 0 || !size_allowed(width, height)) return std::nullopt;
  // A truncated or overlong file misses: 100 x 50 needs exactly 20 + 20000 bytes.
  if (file_bytes != kCacheHeaderBytes + static_cast<uint64_t>(width * height) * 4) return std::nullopt;
  return CachedSize{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace sk::image
