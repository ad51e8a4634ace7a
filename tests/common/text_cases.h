/*
 * Pins down how GBK and UTF-8 are converted into each other, so that separate implementations can
 * be held to the same results. The table gives readable cases and names the one that fails; the
 * digest covers far more input but tells only that something differs. Both templates take the
 * conversion functions as parameters and so depend on no particular implementation.
 */
#pragma once
// GBK <-> UTF-8 cases that the native (iconv) and the Windows (code page 936) seams must both pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace sk::test {

struct TextCase {
  const char* what;
  // A view made from a plain literal stops at the first NUL, which is why the row with a NUL
  // inside uses the sv suffix to keep its full five bytes.
  std::string_view gbk;
  std::string_view utf8;
  // Lossy cases go one way only, since a '?' cannot be turned back into what it replaced.
  enum Way { Both, Decode, Encode } way;  // Decode: gbk -> utf8 only; Encode: utf8 -> gbk only
};

using namespace std::string_view_literals;

inline constexpr TextCase kTextCases[] = {
    {"ASCII with NUL", "a\0b=c"sv, "a\0b=c"sv, TextCase::Both},
    {"two hanzi", "\xD6\xD0\xCE\xC4", "中文", TextCase::Both},
    {"0x80 is the euro sign", "x\x80y", "x€y", TextCase::Both},
    {"middle dot A1A4", "\xA1\xA4", "\u00B7", TextCase::Both},
    {"em dash A1AA", "\xA1\xAA", "\u2014", TextCase::Both},
    {"horizontal bar A844", "\xA8\x44", "\u2015", TextCase::Both},
    {"ideographic space", "\xA1\xA1", "\u3000", TextCase::Both},
    {"full-width A", "\xA3\xC1", "\uFF21", TextCase::Both},
    {"pinyin e-acute", "\xA8\xA6", "\u00E9", TextCase::Both},
    {"trail byte 'A'", "\xB0\x41", "\u7646", TextCase::Both},
    {"trail byte ']'", "\xB0\x5D", "\u7669", TextCase::Both},
    {"0xFF starts nothing", "a\xFF" "b", "a?b", TextCase::Decode},
    {"lead byte before a blank", "\x81 x", "? x", TextCase::Decode},
    {"lead byte before '='", "\x81=1", "?=1", TextCase::Decode},
    {"lead byte at the end", "ab\x81", "ab?", TextCase::Decode},
    {"lead byte before 0x7F", "\x81\x7F", "?\x7F", TextCase::Decode},
    {"lead byte before 0xFF", "\x81\xFF", "??", TextCase::Decode},
    {"user-defined area AAA1", "\xAA\xA1" "a", "?a", TextCase::Decode},
    {"user-defined area A140", "\xA1\x40", "?", TextCase::Decode},
    {"user-defined area FEFE", "\xD6\xD0\xFE\xFE", "中?", TextCase::Decode},
    {"unassigned A2A0", "\xA2\xA0", "?", TextCase::Decode},
    {"no-break space, no best fit", "?", "\u00A0", TextCase::Encode},
    {"A with ring, no best fit", "a?", "a\u00C5", TextCase::Encode},
    {"katakana middle dot, no best fit", "?", "\u30FB", TextCase::Encode},
    {"trade mark sign", "?", "\u2122", TextCase::Encode},
    {"private use E000", "?", "\uE000", TextCase::Encode},
    {"private use F8F5", "?", "\uF8F5", TextCase::Encode},
    {"outside the basic plane: one '?'", "a?b", "a\U0001F600b", TextCase::Encode},
    {"overlong '/'", "??", "\xC0\xAF", TextCase::Encode},
    {"UTF-8 surrogate", "???", "\xED\xA0\x80", TextCase::Encode},
    {"truncated hanzi at the end", "a??", "a\xE4\xB8", TextCase::Encode},
    {"stray continuation byte", "a?b", "a\x80" "b", TextCase::Encode},
    {"above U+10FFFF", "????", "\xF4\x90\x80\x80", TextCase::Encode},
    {"mixed", "\xD6\xD0?\xCE\xC4", "中\U0001F600文", TextCase::Encode},
};

// Runs the table through one seam's pair of functions.
template <class Decode, class Encode>
void expect_text_cases(Decode decode, Encode encode) {
  for (const auto& c : kTextCases) {
    if (c.way != TextCase::Encode) {
      EXPECT_EQ(decode(c.gbk), c.utf8) << c.what;
    }
    if (c.way != TextCase::Decode) {
      EXPECT_EQ(encode(c.utf8), c.gbk) << c.what;
    }
  }
}

// FNV-1a over the conversion of every one- and two-byte GBK sequence and of every basic-plane
// character: both seams must arrive at the same value, so they share the whole table.
template <class Decode, class Encode>
uint64_t conversion_digest(Decode decode, Encode encode) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](const std::string& s) {
    // Without the cast, bytes from 0x80 up would be sign-extended where char is signed, and the
    // digest would depend on the platform.
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    h = (h ^ 0xFFu) * 1099511628211ull;  // separator: "?" + "a" differs from "?a"
  };
  for (int b = 0; b < 0x100; ++b) mix(decode(std::string(1, static_cast<char>(b))));
  // Trail bytes run over the full range, invalid ones included, so the handling of broken pairs
  // goes into the digest too.
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0; trail <= 0xFF; ++trail)
      mix(decode(std::string{static_cast<char>(lead), static_cast<char>(trail)}));
  for (uint32_t u = 1; u < 0x10000; ++u) {
    // Surrogates are not characters and have no valid UTF-8 form; 63,487 code points remain.
    if (u >= 0xD800 && u < 0xE000) continue;
    std::string utf8;
    if (u < 0x80) {
      utf8 += static_cast<char>(u);
    } else if (u < 0x800) {
      utf8 += static_cast<char>(0xC0 | (u >> 6));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // For example U+4E2D becomes E4 B8 AD: the top 4 bits, then 6, then 6.
      utf8 += static_cast<char>(0xE0 | (u >> 12));
      utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    }
    mix(encode(utf8));
  }
  return h;
}

// Tied to the seed, the separator and the order and ranges of the loops above; changing one of
// them means measuring this value again.
inline constexpr uint64_t kConversionDigest = 8677245034879510135ull;  // measured with glibc's CP936 and Wine's 936

}  // namespace sk::test
