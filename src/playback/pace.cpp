#include "playback/pace.h"

#include <algorithm>
#include <cmath>

#include "support/text.h"

namespace sk::playback {
namespace {

// True when the whole text (blanks around it allowed) is a decimal integer; its value in `out`.
bool whole_number(std::string_view text, int& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  out = text_to_int(text);
  return true;
}

int64_t capped_round(double ms) {
  return ms >= static_cast<double>(kMaxWaitMs) ? kMaxWaitMs : static_cast<int64_t>(std::llround(ms));
}

uint64_t mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

int speed_from_text(std::string_view text) {
  int v = 0;
  return whole_number(text, v) && v >= kMinSpeed && v <= kMaxSpeed ? v : kNormalSpeed;
}

int jitter_from_text(std::string_view text, int fallback) {
  int v = 0;
  return whole_number(text, v) && v <= kMaxJitter ? v : fallback;
}

int64_t scaled_delay_ms(int64_t ms, int speed) {
  if (ms <= 0 || speed == kNormalSpeed) return ms;
  return capped_round(static_cast<double>(ms) * 100.0 / std::max(speed, 1));
}

// splitmix64: one addition and a mix per draw, and every seed gives a full-period sequence.
uint32_t Jitter::next() {
  state_ += 0x9e3779b97f4a7c15ull;
  return static_cast<uint32_t>(mix(state_) >> 32);
}

int64_t Jitter::delay_ms(int64_t ms, int percent) {
  if (ms <= 0 || percent <= 0) return ms;
  const double u = next() / 4294967296.0;  // [0, 1)
  const double factor = 1.0 + percent / 100.0 * (2.0 * u - 1.0);
  return capped_round(static_cast<double>(ms) * factor);
}

int Jitter::offset(int px) {
  if (px <= 0) return 0;
  const uint64_t span = 2 * static_cast<uint64_t>(px) + 1;
  return static_cast<int>((next() * span) >> 32) - px;
}

uint32_t fresh_seed(uint64_t entropy) {
  const auto s = static_cast<uint32_t>(mix(entropy) & 0x7fffffff);  // fits the INI's signed number
  return s == 0 ? 1 : s;
}

}  // namespace sk::playback
