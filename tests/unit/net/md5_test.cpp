#include "net/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace sk::net {
namespace {

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, Rfc1321Vectors) {
  struct Case {
    const char* text;
    const char* digest;
  } const cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(md5_hex(c.text), c.digest) << c.text;
}

TEST(Md5, PiecesGiveTheSameDigestAsTheWhole) {
  std::string data;
  for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 7 + 3);  // binary, zero bytes included
  const std::string whole = md5_hex(data);
  // Splits around the 56- and 64-byte block edges where padding goes wrong.
  for (size_t step : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 119u, 999u}) {
    Md5 h;
    for (size_t at = 0; at < data.size(); at += step) h.update(std::string_view(data).substr(at, step));
    EXPECT_EQ(hex(h.finish()), whole) << step;
  }
  Md5 again;
  again.update("abc");
  (void)again.finish();
  again.update("a");
  EXPECT_EQ(hex(again.finish()), "0cc175b9c0f1b6a831c399e269772661") << "finish starts over";
}

TEST(Md5, LengthsAroundThePaddingEdge) {
  // The digests of 55, 56 and 64 'a's (one block, two blocks of padding, a full block).
  EXPECT_EQ(md5_hex(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
  EXPECT_EQ(md5_hex(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
  EXPECT_EQ(md5_hex(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
}

}  // namespace
}  // namespace sk::net
