/*
 * Tests how playback speed and random jitter alter a script's waits and points. The first half
 * calls the parsing, scaling and drawing functions directly with fixed inputs. The second half
 * plays small scripts through a Rig, whose fakes record waits, log lines and input as one ordered
 * event list, and checks that list. Host settings must be in place before play(), while the
 * recorder's after hook changes them mid-run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fakes.h"
#include "playback/pace.h"

namespace sk::playback::test {
namespace {

TEST(Pace, StoredSpeedReadsAs100UnlessAWholeNumberInRange) {
  const struct {
    const char* text;
    int speed;
  } cases[] = {{"", 100},     {"abc", 100},  {"24", 100},  {"25", 25},    {"1000", 1000}, {"1001", 100},
               {"400", 400},  {" 150 ", 150}, {"-200", 100}, {"200x", 100}, {"2e2", 100},  {"99999999999", 100},
               {"300", 300}};
  for (const auto& c : cases) EXPECT_EQ(speed_from_text(c.text), c.speed) << '"' << c.text << '"';
  // The second argument is the fallback, returned for text that is empty or outside 0 to 50; 0
  // itself is a valid setting.
  EXPECT_EQ(jitter_from_text("50", 10), 50);
  EXPECT_EQ(jitter_from_text("0", 10), 0);
  EXPECT_EQ(jitter_from_text("51", 10), 10);
  EXPECT_EQ(jitter_from_text("", 3), 3);
}

// Halves round up: 3 ms at 200 is 1.5 and gives 2, while 1 ms at 400 is 0.25 and gives 0. A
// negative delay comes back unscaled, and slowing down may exceed 32 bits but not kMaxWaitMs.
TEST(Pace, DelaysScaleBy100OverSpeedRoundedAndCapped) {
  const struct {
    int64_t ms;
    int speed;
    int64_t scaled;
  } cases[] = {
      {1000, 100, 1000}, {1000, 200, 500}, {1000, 400, 250}, {10, 1000, 1},  {1000, 25, 4000},
      {3, 200, 2},       {1, 400, 0},      {5, 150, 3},      {0, 25, 0},     {-5, 200, -5},
      {INT32_MAX, 25, 4LL * INT32_MAX},    {kMaxWaitMs, 25, kMaxWaitMs},     {kMaxWaitMs / 2 + 1, 50, kMaxWaitMs},
  };
  for (const auto& c : cases) EXPECT_EQ(scaled_delay_ms(c.ms, c.speed), c.scaled) << c.ms << " at " << c.speed;
}

// Uniform over the whole closed range of offsets, within [1 - p, 1 + p] for delays, and the same
// draws from the same seed.
TEST(Pace, JitterDrawsStayInRangeCoverItAndRepeatFromTheSeed) {
  Jitter j(12345), again(12345), other(12346);
  std::set<int> offsets;
  int64_t lo = INT64_MAX, hi = 0;
  double sum = 0;
  std::vector<int64_t> first, second, third;
  for (int i = 0; i < 20000; ++i) {
    const int o = j.offset(3);
    EXPECT_GE(o, -3);
    EXPECT_LE(o, 3);
    offsets.insert(o);
    const int64_t d = j.delay_ms(1000, 10);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
    sum += static_cast<double>(d);
    // Packs both draws into one number so that a single vector comparison covers them: offset -3
    // with delay 950 gives -299050.
    first.push_back(o * 100000 + d);
    second.push_back(again.offset(3) * 100000 + again.delay_ms(1000, 10));
    third.push_back(other.offset(3) * 100000 + other.delay_ms(1000, 10));
  }
  EXPECT_EQ(offsets, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));
  EXPECT_GE(lo, 900);
  EXPECT_LE(hi, 1100);
  // The range holds 201 whole values, so 20000 draws reach both ends with 2 ms to spare.
  EXPECT_LE(lo, 902);
  EXPECT_GE(hi, 1098);
  // A uniform spread of 900 to 1100 has a deviation of about 58, so the mean of 20000 draws strays
  // by about 0.4; 3 leaves ample room.
  EXPECT_NEAR(sum / 20000, 1000, 3);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, third);
  // Nothing to vary: the value as it is.
  EXPECT_EQ(j.offset(0), 0);
  EXPECT_EQ(j.delay_ms(1000, 0), 1000);
  EXPECT_EQ(j.delay_ms(0, 50), 0);
  // Jitter of 50 % could lengthen the wait by half, so the cap has to hold after the draw too.
  EXPECT_EQ(j.delay_ms(kMaxWaitMs, 50) <= kMaxWaitMs, true);
  for (uint64_t e : {0ull, 1ull, 0xffffffffull, 123456789012345ull}) {
    // Seed 0 in the settings asks for a fresh seed, so a drawn 0 could not be replayed from the
    // log.
    EXPECT_NE(fresh_seed(e), 0u);
    EXPECT_LE(fresh_seed(e), 0x7fffffffu);
  }
}

// Keeps the events in their recorded order; one that matched two of the prefixes would appear
// twice.
std::vector<std::string> only_prefixed(const Events& events, const std::vector<std::string>& prefixes) {
  std::vector<std::string> out;
  for (const auto& e : events)
    for (const auto& p : prefixes)
      if (e.rfind(p, 0) == 0) out.push_back(e);
  return out;
}

// The speed is read before every row: a change made during a row applies from the next one.
TEST(PacedPlayback, SpeedScalesEveryWaitAndAChangeAppliesToTheNextRow) {
  Rig rig;
  rig.host.rows = {"j-65,0:100;", "s-1,1:1000;", "y-5,5:30;"};
  rig.host.repeat = {"2"};
  rig.host.pace_value.speed = 200;
  // The click is recorded after its row's wait, so that wait is still 500. The next row's 30 ms
  // then runs at 400: 7.5, rounded to 8. The second pass is at 400 throughout, giving 25, 250 and
  // 8.
  rig.rec.after = [&](const std::string& e) {
    if (e == "n click 1,1") rig.host.pace_value.speed = 400;
  };
  rig.play();
  EXPECT_EQ(only_prefixed(rig.rec.events, {"wait"}),
            (std::vector<std::string>{"wait 50", "wait 500", "wait 8", "wait 25", "wait 250", "wait 8"}));
  EXPECT_EQ(rig.host.pace_reads, 1 + 6);  // the run's start, then every row
  // The log keeps the delays as written.
  EXPECT_NE(std::find(rig.rec.events.begin(), rig.rec.events.end(),
                      "+[挂机]编程_时钟：1000毫秒后执行 s-1,1:1000;\r\n"),
            rig.rec.events.end());
}

struct JitterRun {
  Events events;
  std::string seed_line;
};

// Speed 100 leaves the waits unscaled, so any departure from 1000 ms comes from jitter. The seed
// line stays empty if none was logged.
JitterRun play_with_jitter(uint32_t seed) {
  Rig rig;
  rig.host.rows = {"y-100,200:1000;", "@y-3,4:1000;", "j-65,0:1000;", "s-1,3:1000;"};
  rig.host.order_index = 3;  // back and forth, presses turned in the backward passes
  rig.host.repeat = {"4"};
  rig.host.pace_value = {100, true, 10, 5, seed};
  rig.clock.now = 987654321;  // the fresh seed's entropy
  rig.play();
  JitterRun r{rig.rec.events, {}};
  for (const auto& e : rig.rec.events)
    if (e.rfind("+[挂机]随机种子：", 0) == 0) r.seed_line = e;
  return r;
}

// A run logs its seed once, after its first pass header; the same seed fixed in the settings
// replays the run exactly. Delays vary within +/- 10 %, absolute points within +/- 5 px; offsets,
// keys and buttons are as written.
TEST(PacedPlayback, JitterVariesDelaysAndPointsAndTheLoggedSeedReplaysTheRun) {
  const JitterRun fresh = play_with_jitter(0);
  ASSERT_EQ(fresh.events[0], "=[挂机]编程_正反循环_逆向点击： 2024年5月6日13时5分9秒\r\n");
  ASSERT_EQ(fresh.events[1], fresh.seed_line);
  // Must stop the test here, because the substr calls below would throw on an empty line.
  ASSERT_FALSE(fresh.seed_line.empty());
  EXPECT_EQ(only_prefixed(fresh.events, {"+[挂机]随机种子："}).size(), 1u);
  const std::string digits = fresh.seed_line.substr(std::string("+[挂机]随机种子：").size());
  ASSERT_EQ(digits.substr(digits.size() - 2), "\r\n");
  const auto seed = static_cast<uint32_t>(std::stoul(digits.substr(0, digits.size() - 2)));

  const JitterRun replay = play_with_jitter(seed);
  // Compares the whole record, so the replay must log the same seed line as well.
  EXPECT_EQ(replay.events, fresh.events);
  EXPECT_NE(play_with_jitter(seed + 1).events, fresh.events);

  std::set<std::string> waits;
  for (const auto& e : fresh.events) {
    if (e.rfind("wait ", 0) == 0) {
      waits.insert(e);
      const int ms = std::stoi(e.substr(5));
      EXPECT_GE(ms, 900);
      EXPECT_LE(ms, 1100);
    }
    if (e.rfind("n move_to ", 0) == 0) {
      const int x = std::stoi(e.substr(10)), y = std::stoi(e.substr(e.find(',') + 1));
      EXPECT_LE(std::abs(x - 100), 5);
      EXPECT_LE(std::abs(y - 200), 5);
    }
  }
  // Four rows over four passes make 16 waits; more than four distinct values shows that a row's
  // delay is drawn anew rather than fixed per row.
  EXPECT_GT(waits.size(), 4u);
  EXPECT_EQ(only_prefixed(fresh.events, {"n move_by"}), std::vector<std::string>(4, "n move_by 3,4"));
  EXPECT_EQ(only_prefixed(fresh.events, {"e key"}), std::vector<std::string>(4, "e key 65,0"));
  // Passes two and four run backward, where the press 3 is sent as the release 4.
  EXPECT_EQ(only_prefixed(fresh.events, {"n click"}),
            (std::vector<std::string>{"n click 1,3", "n click 1,4", "n click 1,3", "n click 1,4"}));
}

}  // namespace
}  // namespace sk::playback::test
