#pragma once
// MD5 (RFC 1321), for the check suffix of scrambled notice values and for checking downloads against
// a published digest. Not for anything that needs collision resistance.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sk::net {

using Md5Digest = std::array<uint8_t, 16>;

// Incremental form, for data that arrives in pieces.
class Md5 {
 public:
  Md5();
  void update(std::string_view bytes);
  Md5Digest finish();  // the digest; the object then starts over

 private:
  void block(const uint8_t* p);
  std::array<uint32_t, 4> state_;
  std::array<uint8_t, 64> buffer_{};
  uint64_t length_ = 0;  // bytes hashed so far
};

Md5Digest md5(std::string_view bytes);
std::string md5_hex(std::string_view bytes);  // 32 lower-case hexadecimal digits
std::string hex(const Md5Digest& digest);      // 32 lower-case hexadecimal digits

}  // namespace sk::net
