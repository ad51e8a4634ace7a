#pragma once
// A 64-bit FNV-1a hash of bytes: tells whether carried or cached data is still the data it was made
// from. Not a defence against a deliberate collision; nothing that runs code trusts it alone.
#include <cstddef>
#include <cstdint>
#include <span>

namespace sk {

inline constexpr uint64_t kByteHashSeed = 0xcbf29ce484222325ull;

inline uint64_t byte_hash(std::span<const uint8_t> bytes, uint64_t hash = kByteHashSeed) {
  for (uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

inline uint64_t byte_hash(std::span<const std::byte> bytes, uint64_t hash = kByteHashSeed) {
  return byte_hash(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), hash);
}

}  // namespace sk
