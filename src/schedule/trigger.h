#pragma once
// When plans and clock guards fire. The window timers tick at 500 ms (plans) and 1000 ms (timed stop,
// timed shutdown), and a busy user-interface thread delays ticks: matching the clock text of each tick
// would fire a plan twice in one second and miss it when a tick steps over its second. So each tick
// covers the local seconds that passed since the previous tick, each second exactly once, looking
// back at most kLookBackSeconds.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/plans.h"
#include "script/script_file.h"
#include "support/text.h"

namespace sk::schedule {

// How far a late tick still catches up: longer stalls miss what lies before.
inline constexpr int64_t kLookBackSeconds = 5;

using sk::from_seconds;
using sk::to_seconds;

// The local seconds a tick covers: first..last, inclusive; empty when first > last.
struct SecondRange {
  int64_t first = 0, last = -1;
  bool empty() const { return first > last; }
};

class TickWindow {
 public:
  // The first tick after reset covers its own second only. Later ticks cover the seconds after the
  // last one covered, up to now, at most kLookBackSeconds of them. A clock set back by up to
  // kLookBackSeconds covers nothing until it passes the last covered second again (no second fires
  // twice); set back further (a real change of the clock), it starts afresh.
  SecondRange advance(const DateTime& now);
  void reset() { last_.reset(); }

 private:
  std::optional<int64_t> last_;
};

// "hh:mm:ss": the trigger clock text, hours 00-23, or 01-12 without a marker on a 12-hour locale.
std::string clock_text(const script::LocalTime& now);
// "yyyy-MM-dd hh:mm:ss" by the same hour rule: the trigger result.
std::string result_text(const script::LocalTime& now);

inline constexpr std::string_view kSkippedPrefix = "跳过：";

struct Firing {
  size_t row = 0;         // plan row, in list order
  int script_index = -1;  // last entry of the script list equal to the row's script; -1: skipped
  std::string status;     // the row's "状态" text: result_text of the matched second, "跳过：" first when skipped
  bool operator==(const Firing&) const = default;
};

// The trigger clock of timed trigger mode. The caller carries out the firings in order: for a found
// script, stop the run completely, select the entry, load the script and start a run ("[计划]" line).
class PlanTrigger {
 public:
  void arm() { window_.reset(); }  // playback started in timed mode
  std::vector<Firing> tick(const script::LocalTime& now, std::span<const Plan> plans,
                           std::span<const std::string> script_list);

 private:
  TickWindow window_;
};

// The timed stop and the timed shutdown: fire once when second 0 of the set hour and minute (24-hour
// local clock, the boxes' texts read as integers, non-numbers as 0) falls in a tick's seconds.
class TimeOfDayGuard {
 public:
  void switch_on() { window_.reset(); }
  bool tick(const DateTime& now, std::string_view hour_text, std::string_view minute_text);

 private:
  TickWindow window_;
};

}  // namespace sk::schedule
