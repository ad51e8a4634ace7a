// Kept apart from md5.cpp so that our updater, which links md5.cpp alone, carries no std::string.
#include "net/md5.h"

namespace sk::net {

std::string hex(const Md5Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

std::string md5_hex(std::string_view bytes) { return hex(md5(bytes)); }

}  // namespace sk::net
