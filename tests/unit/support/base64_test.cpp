#include "support/base64.h"

#include <gtest/gtest.h>

namespace sk {
namespace {

TEST(Base64, EncodesAndDecodesTheStandardAlphabetWithPadding) {
  const struct {
    std::string_view bytes, text;
  } cases[] = {
      {"", ""},         {"f", "Zg=="},       {"fo", "Zm8="},     {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {std::string_view("\xFB\xFF\x00", 3), "+/8A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64_encode(c.bytes), c.text);
    EXPECT_EQ(base64_decode(c.text), std::string(c.bytes)) << c.text;
  }
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(base64_decode(base64_encode(all)), all);
}

TEST(Base64, RefusesAnythingElse) {
  for (std::string_view text : {"Zg=", "Zg", "Zm9vY", "Zg==Zg==", "Z===", "Zm=v", "Zm9v\r\n", "Zm 9", "Zm-_", "Zm9\x80"})
    EXPECT_FALSE(base64_decode(text)) << text;
}

}  // namespace
}  // namespace sk
