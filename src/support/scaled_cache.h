#pragma once
// The background as it was last scaled for the window, kept in one file so a start skips decoding and
// scaling: a header naming the source picture's bytes and the size, then the pixels as a top-down
// 32-bit DIB holds them. Only one size is ever kept; another size or another picture misses.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sk::image {

inline constexpr size_t kCacheHeaderBytes = 20;

// Names `source` (the encoded picture) scaled to width x height.
uint64_t scaled_key(std::span<const uint8_t> source, int width, int height);

// The header for pixels of width x height made under `key`.
std::vector<uint8_t> cache_header(uint64_t key, int width, int height);

struct CachedSize {
  int width = 0;
  int height = 0;
};
// The size the header announces when it is ours, made under `key`, for an allowed size, and the file
// holds exactly its pixels after it (`file_bytes` is the whole file's length); nothing otherwise.
std::optional<CachedSize> cached_size(std::span<const uint8_t> header, uint64_t key, uint64_t file_bytes);

}  // namespace sk::image
