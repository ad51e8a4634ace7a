#pragma once
// Row delays against absolute deadlines, so a long run does not drift: each delay runs from the
// previous deadline, not from the moment the previous action finished, and the time the actions and
// the log take is absorbed. After a stall (a double click's pause, a busy UI thread) the schedule is
// taken up again from the present instead of firing the rows it missed in a burst.
#include <cstdint>
#include <stop_token>

#include "input/input.h"

namespace sk::playback {

class Pacer {
 public:
  // Lateness up to this much is caught up; beyond it the next delay runs from now. Larger than one
  // 15.6 ms timer tick plus a row's own work, smaller than any pause a user would notice.
  static constexpr int64_t kMaxLateUs = 50'000;

  // The first deadline is the clock's present.
  Pacer(const input::Clock& clock, input::Waiter& waiter, std::stop_token stop);

  // Waits `us` microseconds past the previous deadline (or past now, after a stall). 0 or less does
  // not pause and does not move the deadline. False when the run is stopped, before or during it.
  bool wait(int64_t us);

 private:
  const input::Clock& clock_;
  input::Waiter& waiter_;
  std::stop_token stop_;
  int64_t deadline_us_;
};

}  // namespace sk::playback
