// The eight effects are distinct, well-formed WAV images; the preview list offers the runners' six.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "support/sound.h"

namespace {

// Reads four bytes, lowest first. The top byte is cast before the shift because it would otherwise
// be promoted to a signed int, which cannot hold 0x80 << 24.
uint32_t u32(const std::vector<uint8_t>& v, size_t o) {
  return v[o] | v[o + 1] << 8 | v[o + 2] << 16 | static_cast<uint32_t>(v[o + 3]) << 24;
}

TEST(Sound, EveryEffectIsADistinctWellFormedWave) {
  std::set<std::vector<uint8_t>> seen;
  std::set<std::string_view> names;
  for (int i = 1; i <= sk::sound::kEffectCount; ++i) {
    auto e = static_cast<sk::sound::Effect>(i);
    const auto& w = sk::sound::wav(e);
    // Must stop the test on failure: the reads below go up to byte 43.
    ASSERT_GT(w.size(), 44u);
    EXPECT_EQ(std::memcmp(w.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(w.data() + 8, "WAVEfmt ", 8), 0);
    // The RIFF length leaves out its own tag and length field, 8 bytes; the data length leaves out
    // the whole 44-byte header.
    EXPECT_EQ(u32(w, 4), w.size() - 8);
    EXPECT_EQ(u32(w, 40), w.size() - 44) << "data chunk length";
    EXPECT_EQ(&w, &sk::sound::wav(e)) << "kept, not rebuilt";
    seen.insert(w);
    names.insert(sk::sound::name(e));
  }
  // The set drops equal images, so eight entries mean no two effects share their bytes.
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(names, (std::set<std::string_view>{"挂机启动", "挂机停止", "连点启动", "连点停止", "连按启动", "连按停止",
                                               "录制开始", "录制停止"}));
}

TEST(Sound, PreviewListLeavesOutTheRecorderSounds) {
  using sk::sound::Effect;
  // Effects are numbered from 1, so a count equals the value of its last effect.
  ASSERT_EQ(sk::sound::kEffectCount, static_cast<int>(Effect::RecordStop));
  EXPECT_EQ(sk::sound::kPreviewEffectCount, static_cast<int>(Effect::PressStop));
  EXPECT_LT(sk::sound::kPreviewEffectCount, static_cast<int>(Effect::RecordStart));
}

}  // namespace
