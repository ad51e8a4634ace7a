#include "schedule/trigger.h"

#include <algorithm>
#include <cstdio>

#include "script/library.h"

namespace sk::schedule {

namespace {

// Howard Hinnant's civil-date algorithms: exact for every Gregorian date.
int64_t days_from_civil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int64_t to_seconds(const DateTime& t) {
  return days_from_civil(t.year, t.month, t.day) * 86400 + int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 +
         t.second;
}

DateTime from_seconds(int64_t seconds) {
  const int64_t days = floor_div(seconds, 86400);
  const int64_t in_day = seconds - days * 86400;
  DateTime t;
  civil_from_days(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(in_day / 3600);
  t.minute = static_cast<int>(in_day / 60 % 60);
  t.second = static_cast<int>(in_day % 60);
  return t;
}

SecondRange TickWindow::advance(const DateTime& now) {
  const int64_t s = to_seconds(now);
  if (!last_ || s < *last_ - kLookBackSeconds) {
    last_ = s;
    return {s, s};
  }
  if (s <= *last_) return {};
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
    if (t.hour == hour && t.minute == minute && t.second == 0) return true;
  }
  return false;
}

}  // namespace sk::schedule
