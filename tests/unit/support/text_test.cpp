/*
 * Checks the text helpers: cutting long messages for a box, reading numbers from loose input,
 * formatting dates, and converting between GBK and UTF-8. The number and date tests are tables of
 * input and expected value. The GBK tests build on each other, from a shared list of cases through
 * a round trip of the double-byte range to a digest, then the question whether a text survives
 * conversion and the size of single characters.
 */
#include "support/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "../../common/text_cases.h"

namespace sk {
namespace {

// A broadcast of 20,000 characters, or of thousands of short lines, gives a box that fits a screen.
TEST(CutForBox, BoundsBytesAndLinesAtWholeCharacters) {
  EXPECT_EQ(cut_for_box("短的广播"), "短的广播");
  EXPECT_EQ(cut_for_box(std::string(kMaxBoxTextBytes, 'a')), std::string(kMaxBoxTextBytes, 'a'));
  std::string wide;
  // Three bytes each in UTF-8, 60,000 in all, so a cut at a plain byte limit could fall inside a
  // character.
  for (int i = 0; i < 20000; ++i) wide += "广";
  const std::string cut = cut_for_box(wide);
  // The mark "……" is two characters of three bytes and is added on top of the limit.
  EXPECT_LE(cut.size(), kMaxBoxTextBytes + 6);
  EXPECT_TRUE(cut.ends_with("……"));
  // Half a character would not come back unchanged from GBK, so equality shows the cut fell
  // between characters.
  EXPECT_EQ(gbk_to_utf8(utf8_to_gbk(cut)), cut) << "half a character";
  std::string lines;
  for (int i = 0; i < 500; ++i) lines += "第" + std::to_string(i) + "行\r\n";
  const std::string few = cut_for_box(lines);
  // N lines are joined by N - 1 line breaks. The break before the cut is dropped, so the mark
  // follows the last kept line directly, and text made only of breaks leaves just the mark.
  EXPECT_EQ(static_cast<size_t>(std::count(few.begin(), few.end(), '\n')), kMaxBoxTextLines - 1);
  EXPECT_TRUE(few.ends_with("行……")) << few;
  EXPECT_EQ(cut_for_box(std::string(40, '\n')), "……");
}

// Leading white space and one sign are accepted, then digits up to the first other character. The
// digits must follow the sign at once, so "- 5" and "+-5" give 0. Values out of range are clamped
// to the nearest limit rather than wrapped.
TEST(TextToInt, Cases) {
  struct Case {
    const char* text;
    int32_t want;
  } const cases[] = {
      {"", 0},           {"0", 0},          {"42", 42},          {"  42", 42},
      {"\t\r\n 7", 7},   {"+5", 5},         {"-5", -5},          {"- 5", 0},
      {"+-5", 0},        {"7x", 7},         {"x7", 0},           {"12 34", 12},
      {"1.9", 1},        {"-1.9", -1},      {"007", 7},          {"2147483647", 2147483647},
      {"2147483648", std::numeric_limits<int32_t>::max()},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"-2147483649", std::numeric_limits<int32_t>::min()},
      {"99999999999999999999999", std::numeric_limits<int32_t>::max()},
      {"-99999999999999999999999", std::numeric_limits<int32_t>::min()},
      {"\xD6\xD0" "5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(text_to_int(c.text), c.want) << '"' << c.text << '"';
}

// An exponent counts only when digits follow it, so "2e+" reads as 2. Hex, "inf" and "nan" are not
// numbers here: "0x10" stops after its 0. The comparison is exact, so the result must be the very
// double the literal gives.
TEST(TextToDouble, Cases) {
  struct Case {
    const char* text;
    double want;
  } const cases[] = {
      {"", 0},          {"1.5", 1.5},      {" 0.5", 0.5},     {"-0.25", -0.25},   {"+2", 2},
      {".5", 0.5},      {"5.", 5},         {"1.5s", 1.5},     {"1.5.2", 1.5},     {"abc", 0},
      {".", 0},         {"-", 0},          {"1e3", 1000},     {"2E-1", 0.2},      {"2e", 2},
      {"2e+", 2},       {"1,5", 1},        {"0x10", 0},       {"inf", 0},         {"nan", 0},
      {"0.0009", 0.0009}, {"1e400", std::numeric_limits<double>::infinity()},  {"1e-400", 0},
      {"-1e400", -std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) EXPECT_EQ(text_to_double(c.text), c.want) << '"' << c.text << '"';
}

// A plain cast of NaN or an out-of-range double to int is undefined behaviour, so these rows fix a
// result: the nearest limit, or 0 for NaN.
TEST(FloatToInt, TruncatesTowardZeroAndSaturates) {
  struct Case {
    double value;
    int32_t want;
  } const cases[] = {
      {0.0, 0},         {0.99, 0},       {-0.99, 0},         {1.5, 1},
      {-1.5, -1},       {2.5, 2},        {-2.5, -2},         {1919.9999, 1919},
      {-640.5, -640},   {2147483647.9, 2147483647},          {-2147483648.9, -2147483647 - 1},
      {3e9, std::numeric_limits<int32_t>::max()},            {-3e9, std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(float_to_int(c.value), c.want) << c.value;
}

// Only trailing zero parts are dropped. A zero before a non-zero part stays, as in 10:00:05, which
// becomes 10时0分5秒.
TEST(FormatDatetime, LeavesOutZeroTimeParts) {
  struct Case {
    DateTime t;
    const char* want;
  } const cases[] = {
      {{2024, 5, 6, 13, 5, 9}, "2024年5月6日13时5分9秒"},
      {{2024, 5, 6, 13, 5, 0}, "2024年5月6日13时5分"},
      {{2024, 5, 6, 13, 0, 0}, "2024年5月6日13时"},
      {{2024, 5, 6, 0, 0, 0}, "2024年5月6日"},
      {{2024, 12, 31, 10, 0, 0}, "2024年12月31日10时"},
      {{2024, 12, 31, 10, 0, 5}, "2024年12月31日10时0分5秒"},
      {{2024, 1, 1, 0, 7, 0}, "2024年1月1日0时7分"},
      {{2024, 1, 1, 0, 0, 30}, "2024年1月1日0时0分30秒"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_datetime(c.t), c.want);
}

TEST(Gbk, SharedTable) {
  test::expect_text_cases(gbk_to_utf8, utf8_to_gbk);
}

TEST(Gbk, EveryMappedDoubleByteCharacterRoundTrips) {
  int mapped = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = gbk_to_utf8(gbk);
      // An ASCII '?' is a single byte in GBK, so this result for a two-byte input can only mean
      // there is no mapping.
      if (utf8 == "?") continue;  // user-defined or unassigned
      ++mapped;
      ASSERT_EQ(utf8_to_gbk(utf8), gbk) << std::hex << lead << trail;
    }
  }
  // The loops try 126 x 190 = 23,940 pairs; without this floor the test would pass if nearly all
  // were skipped.
  EXPECT_GT(mapped, 21000);  // GBK holds 21886 double-byte characters
}

TEST(Gbk, WholeTableMatchesTheWindowsSeam) {
  // A mismatch says that some conversion differs, not which one; the two tests above name the
  // character.
  EXPECT_EQ(test::conversion_digest(gbk_to_utf8, utf8_to_gbk), test::kConversionDigest);
}

// What a GBK file can hold: everything it writes back unchanged, '?' and '€' included.
TEST(Gbk, CanHoldOnlyWhatRoundTrips) {
  const struct {
    const char* utf8;
    bool held;
  } cases[] = {
      {"", true},           {"j-13,0:300;", true},      {"中文 ？ ? €", true}, {"①№※", true},
      {"é", true},          {"a😀b", false},            {"한", false},          {"\uE000", false},
      {"ok\xFF", false},    {"\xE4\xB8", false},
  };
  // Looking for '?' in the converted text would not do, since a real '?' can be held.
  for (const auto& c : cases) EXPECT_EQ(gbk_can_hold(c.utf8), c.held) << c.utf8;
}

// Size 0 means no complete, valid character starts there: a bad trail byte, a lead byte at the end
// of the text, or a byte that cannot lead.
TEST(Gbk, Framing) {
  EXPECT_EQ(gbk_char_size("a", 0), 1u);
  EXPECT_EQ(gbk_char_size("\x80", 0), 1u);
  EXPECT_EQ(gbk_char_size("\xB0\x41", 0), 2u);
  EXPECT_EQ(gbk_char_size("\xB0\x7F", 0), 0u);
  EXPECT_EQ(gbk_char_size("\xB0", 0), 0u);
  EXPECT_EQ(gbk_char_size("\xFF\x41", 0), 0u);
  EXPECT_EQ(utf8_char_size("\xE4\xB8\xAD", 0), 3u);
  EXPECT_EQ(utf8_char_size("\xF0\x9F\x98\x80", 0), 4u);
  EXPECT_EQ(utf8_char_size("\xE0\x80\x80", 0), 0u);  // overlong
  EXPECT_EQ(utf8_char_size("\xF0\x8F\xBF\xBF", 0), 0u);  // overlong
  EXPECT_EQ(utf8_char_size("\xC2\x41", 0), 0u);
}

}  // namespace
}  // namespace sk
