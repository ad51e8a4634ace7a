/*
 * Drives the time-based triggers with a simulated wall clock, so that hours of ticks run without
 * waiting. A tick covers the seconds since the previous one, up to a limit, so late ticks still
 * find a plan and repeated ticks within one second do not fire it twice. The triggers remember
 * what they have covered, which makes the order of ticks and clock changes part of each test. The
 * same properties are then checked for the guard that watches a single hour and minute.
 */
#include "schedule/trigger.h"

#include <gtest/gtest.h>

namespace sk::schedule {
namespace {

// A local wall clock advanced in milliseconds; a tick reads only the whole seconds, as GetLocalTime.
class FakeClock {
 public:
  FakeClock(DateTime start, bool hours_24 = true) : ms_(to_seconds(start) * 1000), hours_24_(hours_24) {}
  void advance_ms(int64_t ms) { ms_ += ms; }
  // Integer division drops the milliseconds, so ticks at .250 and .750 read the same second.
  script::LocalTime now() const { return {from_seconds(ms_ / 1000), hours_24_}; }

 private:
  int64_t ms_;
  bool hours_24_;
};

// "zuroro_a.ini" stands at 0 and 2 on purpose, to show which index a firing reports for a
// duplicate name.
const std::vector<std::string> kScripts = {"zuroro_a.ini", "zuroro_b.ini", "zuroro_a.ini"};

// Fires of each row over `ticks` ticks of `period_ms`, starting at the clock's time.
std::vector<Firing> run(PlanTrigger& trigger, FakeClock& clock, const std::vector<Plan>& plans, int ticks,
                        int64_t period_ms) {
  std::vector<Firing> all;
  for (int i = 0; i < ticks; ++i) {
    for (Firing& f : trigger.tick(clock.now(), plans, kScripts)) all.push_back(std::move(f));
    // Advancing after the tick leaves the clock one period past the last tick, so a later call
    // with the same clock carries on without a gap or repeat.
    clock.advance_ms(period_ms);
  }
  return all;
}

TEST(SecondsClock, RoundTripsAcrossMonthsYearsAndLeapDays) {
  // The 1601 date lies before 1970 and so checks negative second counts.
  const DateTime cases[] = {{1970, 1, 1, 0, 0, 0}, {2024, 2, 29, 23, 59, 59}, {2023, 12, 31, 23, 59, 59},
                            {2000, 3, 1, 0, 0, 0}, {1601, 1, 1, 12, 0, 1}};
  for (const DateTime& t : cases) {
    const DateTime back = from_seconds(to_seconds(t));
    EXPECT_EQ(format_datetime(back), format_datetime(t));
    EXPECT_EQ(back.second, t.second);
  }
  // One second to reach 29 February plus the 86400 of the leap day itself.
  EXPECT_EQ(to_seconds({2024, 3, 1, 0, 0, 0}) - to_seconds({2024, 2, 28, 23, 59, 59}), 86401);
  EXPECT_EQ(to_seconds({1970, 1, 2, 0, 0, 0}), 86400);
}

TEST(TickWindow, CoversEverySecondOnceWithBoundedLookBack) {
  TickWindow w;
  const int64_t base = to_seconds({2024, 5, 6, 12, 0, 0});
  auto at = [&](int64_t offset) { return from_seconds(base + offset); };
  struct Step {
    int64_t offset;
    int64_t first, last;  // first > last: covers nothing
  };
  // The steps share one window, so each depends on those before. At offset 60 the last covered
  // second is 4; 5 to 60 would be due, but the limit leaves 56 to 60. At 58 nothing is covered and
  // the mark stays at 60, so 61 covers only itself. An hour back is too far to be a small
  // correction, and the window starts over.
  const Step steps[] = {
      {0, 0, 0},       // first tick: its own second
      {0, 1, 0},       // same second again
      {1, 1, 1},       // next second
      {4, 2, 4},       // late tick catches up
      {60, 56, 60},    // long stall: only the look-back
      {58, 1, 0},      // clock set back a little: nothing repeats
      {61, 61, 61},    // past the last covered second again
      {-3600, -3600, -3600},  // set back an hour: afresh
  };
  for (const Step& s : steps) {
    const SecondRange r = w.advance(at(s.offset));
    if (s.first > s.last) {
      EXPECT_TRUE(r.empty()) << s.offset;
    } else {
      EXPECT_EQ(r.first, base + s.first) << s.offset;
      EXPECT_EQ(r.last, base + s.last) << s.offset;
    }
  }
}

TEST(PlanTrigger, HalfSecondTicksFireOncePerPlan) {
  PlanTrigger trigger;
  FakeClock clock({2024, 5, 6, 8, 59, 58});
  clock.advance_ms(250);  // ticks at .250 and .750 both read the plan's second
  const std::vector<Plan> plans = {{"09:00:00", "zuroro_b.ini"}};
  // Twelve ticks run from 08:59:58.25 to 09:00:03.75, well past the plan's second.
  const std::vector<Firing> fired = run(trigger, clock, plans, 12, 500);
  ASSERT_EQ(fired.size(), 1u);
  // A firing holds the plan's row, the script's index in kScripts, and the text for the firing.
  EXPECT_EQ(fired[0], (Firing{0, 1, "2024-05-06 09:00:00"}));
}

TEST(PlanTrigger, LateTickFiresPassedPlanOnce) {
  PlanTrigger trigger;
  FakeClock clock({2024, 5, 6, 8, 59, 59});
  clock.advance_ms(600);
  const std::vector<Plan> plans = {{"09:00:00", "zuroro_a.ini"}, {"09:00:01", "zuroro_b.ini"}};
  EXPECT_TRUE(trigger.tick(clock.now(), plans, kScripts).empty());  // 08:59:59.6
  clock.advance_ms(2500);                                          // 09:00:02.1: both seconds stepped over
  const std::vector<Firing> late = trigger.tick(clock.now(), plans, kScripts);
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(late[0], (Firing{0, 2, "2024-05-06 09:00:00"}));  // the last equal script entry
  EXPECT_EQ(late[1], (Firing{1, 1, "2024-05-06 09:00:01"}));
  // The clock has not moved, so the first of these ticks reads 09:00:02 again and must not repeat
  // either plan.
  EXPECT_TRUE(run(trigger, clock, plans, 6, 500).empty());
}

TEST(PlanTrigger, StallLongerThanLookBackMissesThePlan) {
  PlanTrigger trigger;
  FakeClock clock({2024, 5, 6, 8, 59, 59});
  const std::vector<Plan> plans = {{"09:00:00", "zuroro_a.ini"}};
  EXPECT_TRUE(trigger.tick(clock.now(), plans, kScripts).empty());
  // The clock now reads kLookBackSeconds past 09:00:00, so the covered range starts at 09:00:01,
  // one second too late for the plan. This is the shortest stall that loses it.
  clock.advance_ms((kLookBackSeconds + 1) * 1000);
  EXPECT_TRUE(trigger.tick(clock.now(), plans, kScripts).empty());
}

TEST(PlanTrigger, TwelveHourLocaleMatchesTheShownHour) {
  struct Case {
    const char* plan;
    bool hours_24;
    int fires_per_day;
  };
  // Plan text is compared with the time as displayed. A 12-hour display shows 06:00:00 twice a day
  // and 18:00:00 not at all; "7:5:0" lacks the zeros and so equals no displayed time.
  const Case cases[] = {
      {"06:00:00", false, 2},  // 6 a.m. and 6 p.m.
      {"18:00:00", false, 0},  // never shown
      {"12:00:00", false, 2},  // noon and midnight
      {"00:00:00", false, 0},
      {"06:00:00", true, 1},
      {"18:00:00", true, 1},
      {"00:00:00", true, 1},
      {"7:5:0", true, 0},  // accepted, never matches
  };
  for (const Case& c : cases) {
    PlanTrigger trigger;
    FakeClock clock({2024, 5, 6, 0, 0, 0}, c.hours_24);
    const std::vector<Plan> plans = {{c.plan, "zuroro_a.ini"}};
    int fires = 0;
    // Two ticks a second for exactly one day, starting at midnight.
    for (int tick = 0; tick < 86400 * 2; ++tick) {
      fires += static_cast<int>(trigger.tick(clock.now(), plans, kScripts).size());
      clock.advance_ms(500);
    }
    EXPECT_EQ(fires, c.fires_per_day) << c.plan << (c.hours_24 ? " 24h" : " 12h");
  }
}

TEST(PlanTrigger, SameTimeRowsFireInListOrderAndMissingScriptIsSkipped) {
  PlanTrigger trigger;
  // 18:30:00 on a 12-hour display reads 06:30:00, which is why the rows at that time match.
  FakeClock clock({2024, 5, 6, 18, 30, 0}, false);
  const std::vector<Plan> plans = {
      {"06:30:00", "zuroro_gone.ini"}, {"06:30:01", "zuroro_a.ini"}, {"06:30:00", "zuroro_b.ini"}};
  const std::vector<Firing> fired = trigger.tick(clock.now(), plans, kScripts);
  ASSERT_EQ(fired.size(), 2u);
  // A missing script still produces an entry, with index -1 and a text marking it as skipped, and
  // the rows after it go on firing.
  EXPECT_EQ(fired[0], (Firing{0, -1, "跳过：2024-05-06 06:30:00"}));
  EXPECT_EQ(fired[1], (Firing{2, 1, "2024-05-06 06:30:00"}));
}

TEST(PlanTrigger, ArmingAgainStartsFromTheCurrentSecond) {
  PlanTrigger trigger;
  FakeClock clock({2024, 5, 6, 9, 0, 0});
  const std::vector<Plan> plans = {{"09:00:00", "zuroro_a.ini"}, {"09:00:02", "zuroro_a.ini"}};
  EXPECT_EQ(trigger.tick(clock.now(), plans, kScripts).size(), 1u);
  clock.advance_ms(3000);
  // Without this the next tick would cover 09:00:01 to 09:00:03 and fire the second plan. Once
  // armed again, it covers only 09:00:03.
  trigger.arm();  // a new run: what passed while disarmed does not fire
  EXPECT_TRUE(trigger.tick(clock.now(), plans, kScripts).empty());
}

TEST(TimeOfDayGuard, OncePerDayWithTicksThatStepOverSecondZero) {
  struct Case {
    const char* name;
    int64_t start_ms_into_minute_before;  // first tick, ms after 19:59:00
    int64_t period_ms;
    int fires;
  };
  const Case cases[] = {
      {"on time", 0, 1000, 1},
      {"half-second ticks", 250, 500, 1},
      {"ticks drifting over second 0", 999, 1001, 1},
      {"three-second stalls", 500, 3000, 1},
  };
  for (const Case& c : cases) {
    TimeOfDayGuard guard;
    FakeClock clock({2024, 5, 6, 19, 59, 0});
    clock.advance_ms(c.start_ms_into_minute_before);
    int fires = 0;
    // Three minutes from about 19:59 run past the end of 20:00, so firing more than once within
    // the minute would be counted: half-second ticks alone read it 120 times.
    for (int64_t elapsed = 0; elapsed < 3 * 60 * 1000; elapsed += c.period_ms) {
      // Only the time itself is passed, without the display flag, so the hour box is compared on
      // the 24-hour scale.
      fires += guard.tick(clock.now().at, "20", "00") ? 1 : 0;
      clock.advance_ms(c.period_ms);
    }
    EXPECT_EQ(fires, c.fires) << c.name;
  }
}

TEST(TimeOfDayGuard, FiresAgainNextDayAndReadsBoxesAsIntegers) {
  TimeOfDayGuard guard;
  FakeClock clock({2024, 5, 6, 21, 59, 58});
  int fires = 0;
  // 22:01:00 comes at tick 62 and again at 86462, so 70 ticks beyond a full day are enough to see
  // the second firing.
  for (int tick = 0; tick < 86400 + 70; ++tick) {
    // The leading blank is skipped and the "x" ends the number, giving 22 and 1.
    fires += guard.tick(clock.now().at, " 22", "1x") ? 1 : 0;  // 22:01
    clock.advance_ms(1000);
  }
  EXPECT_EQ(fires, 2);
  TimeOfDayGuard midnight;
  FakeClock at_midnight({2024, 5, 6, 23, 59, 59});
  // One second before midnight the boxes must not match yet, so the firing below comes from
  // reaching 00:00 and not from the unreadable text.
  EXPECT_FALSE(midnight.tick(at_midnight.now().at, "abc", ""));
  at_midnight.advance_ms(1000);
  EXPECT_TRUE(midnight.tick(at_midnight.now().at, "abc", ""));  // non-numbers read as 0: 00:00
}

}  // namespace
}  // namespace sk::schedule
