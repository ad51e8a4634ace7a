// The Windows code page 936 seam against the same table as the native iconv seam.
#include <gtest/gtest.h>

#include "../common/text_cases.h"
#include "support/text.h"

namespace sk {
namespace {

TEST(TextWin, SharedTable) {
  test::expect_text_cases(gbk_to_utf8, utf8_to_gbk);
}

TEST(TextWin, WholeTableMatchesTheNativeSeam) {
  EXPECT_EQ(test::conversion_digest(gbk_to_utf8, utf8_to_gbk), test::kConversionDigest);
}

TEST(TextWin, LongMixedTextInOneCall) {
  // A run with an unmappable pair falls back to character-by-character conversion; a clean run goes
  // in one call. Both must frame alike.
  std::string gbk, utf8, back;
  for (int i = 0; i < 2000; ++i) {
    gbk += "\xD6\xD0" "a\xAA\xA1\x80\xFF";
    utf8 += "中a?€?";
    back += "\xD6\xD0" "a?\x80?";
  }
  EXPECT_EQ(gbk_to_utf8(gbk), utf8);
  EXPECT_EQ(utf8_to_gbk(utf8), back);
  EXPECT_EQ(utf8_to_gbk(utf8 + "\U0001F600\uE000"), back + "??");
}

}  // namespace
}  // namespace sk
