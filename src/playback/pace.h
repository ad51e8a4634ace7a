#pragma once
// How fast and how exactly a programming run plays its rows: the speed that scales every delay, and
// the seeded jitter that varies delays and absolute points so a long unattended run does not repeat
// itself to the millisecond, while a logged seed replays it exactly.
#include <cstdint>
#include <string_view>

namespace sk::playback {

// The items of "回放速度", in percent.
inline constexpr int kSpeeds[] = {25, 50, 100, 150, 200, 400, 1000};
inline constexpr int kNormalSpeed = 100;
inline constexpr int kMinSpeed = 25, kMaxSpeed = 1000;
inline constexpr int kMaxJitter = 50;  // both boxes: percent of a delay, pixels of a point

// What the run reads before every row. Defaults are today's program: no scaling, no jitter.
struct Pace {
  int speed = kNormalSpeed;  // percent
  bool jitter = false;
  int jitter_delay = 10;  // +/- percent, 0..kMaxJitter
  int jitter_px = 3;      // +/- pixels on each axis, 0..kMaxJitter
  uint32_t seed = 0;      // 0: a fresh seed at the run's start
  bool timeout_stops = false;  // 超时停止回放: a screen row whose time runs out stops the run
};

// [config] play_speed as stored: a missing, unreadable or out-of-range text reads as 100.
int speed_from_text(std::string_view text);
// A jitter box's text: a number in 0..kMaxJitter, or `fallback`.
int jitter_from_text(std::string_view text, int fallback);

// The largest wait in milliseconds the clock can represent.
inline constexpr int64_t kMaxWaitMs = INT64_MAX / 1000;

// ms * 100 / speed, rounded to whole milliseconds, at most kMaxWaitMs; a delay of 0 or less stays.
int64_t scaled_delay_ms(int64_t ms, int speed);

// One run's draws: a small generator of our own, so a seed gives the same draws on every build.
class Jitter {
 public:
  explicit Jitter(uint32_t seed) : state_(seed) {}
  // ms scaled by a factor drawn uniformly from [1 - percent/100, 1 + percent/100], rounded, at most
  // kMaxWaitMs; a delay of 0 or less stays and draws nothing.
  int64_t delay_ms(int64_t ms, int percent);
  // A whole offset drawn uniformly from [-px, +px]; 0 px draws nothing.
  int offset(int px);

 private:
  uint32_t next();
  uint64_t state_;
};

// A seed for a run that has none fixed, never 0, so it can be written into jitter_seed as it stands.
uint32_t fresh_seed(uint64_t entropy);

}  // namespace sk::playback
