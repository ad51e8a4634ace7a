/*
 * Turns the local time of each timer tick into the seconds it has to account for, then tests those
 * seconds against the plan rows or a set hour and minute. PlanTrigger and TimeOfDayGuard each own
 * a TickWindow, so neither uses up the other's seconds. Advancing the window marks its seconds as
 * covered even when nothing matches.
 */
#include "schedule/trigger.h"

#include <algorithm>
#include <cstdio>

#include "script/library.h"

namespace sk::schedule {

SecondRange TickWindow::advance(const DateTime& now) {
  const int64_t s = to_seconds(now);
  if (!last_ || s < *last_ - kLookBackSeconds) {
    last_ = s;
    return {s, s};
  }
  if (s <= *last_) return {};
  // With 100 covered last, a tick at 103 gives 101..103, while one at 110 gives 106..110 and drops
  // 101 to 105.
  const SecondRange range{std::max(*last_ + 1, s - kLookBackSeconds + 1), s};
  last_ = s;
  return range;
}

std::string clock_text(const script::LocalTime& now) {
  // build_time_text applies the locale's hour rule; its time is the part after the date.
  return script::build_time_text(now).substr(11);
}

std::string result_text(const script::LocalTime& now) { return script::build_time_text(now); }

std::vector<Firing> PlanTrigger::tick(const script::LocalTime& now, std::span<const Plan> plans,
                                      std::span<const std::string> script_list) {
  std::vector<Firing> out;
  const SecondRange range = window_.advance(now.at);
  for (int64_t s = range.first; s <= range.last; ++s) {
    const script::LocalTime at{from_seconds(s), now.hours_24};
    const std::string text = clock_text(at);
    for (size_t row = 0; row < plans.size(); ++row) {
      if (plans[row].time != text) continue;
      Firing f;
      f.row = row;
      f.script_index = script::select_by_name({script_list.begin(), script_list.end()}, plans[row].script);
      // The status carries the matched second, which on a late tick is earlier than now.
      f.status = (f.script_index < 0 ? std::string(kSkippedPrefix) : std::string()) + result_text(at);
      out.push_back(std::move(f));
    }
  }
  return out;
}

bool TimeOfDayGuard::tick(const DateTime& now, std::string_view hour_text, std::string_view minute_text) {
  const int hour = text_to_int(hour_text);
  const int minute = text_to_int(minute_text);
  const SecondRange range = window_.advance(now);
  for (int64_t s = range.first; s <= range.last; ++s) {
    const DateTime t = from_seconds(s);
    // Leaving early loses nothing: the window has already moved past the whole range.
    if (t.hour == hour && t.minute == minute && t.second == 0) return true;
  }
  return false;
}

}  // namespace sk::schedule
