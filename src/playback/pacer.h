#pragma once
// Row delays against absolute deadlines, so a long run does not drift: the ideal deadline is the
// first wait's start plus the sum of the delays, and the time the actions and the log take is
// absorbed. A row that came late is made up gradually, a small allowance per row, so the rows after
// it keep nearly the gaps the script asks for instead of firing squeezed together. After a stall (a
// double click's pause, a busy UI thread) the schedule is taken up again from the present.
#include <cstdint>
#include <stop_token>

#include "input/input.h"

namespace sk::playback {

class Pacer {
 public:
  // Lateness up to this much is made up; beyond it the ideal deadline restarts from now. Larger than
  // one 15.6 ms timer tick plus a row's own work, smaller than any pause a user would notice.
  static constexpr int64_t kMaxLateUs = 50'000;

  // How much shorter than `us` a wait may be while making up lateness: 1 ms of a delay of 10 ms or
  // more, a tenth of a shorter one.
  static constexpr int64_t allowance_us(int64_t us) { return us >= 10'000 ? 1'000 : us / 10; }

  Pacer(const input::Clock& clock, input::Waiter& waiter, std::stop_token stop);

  // Waits until the ideal deadline moved on by `us`, but never ends before the previous wait's end
  // (or the schedule's start) plus us - allowance_us(us). The schedule starts at the first call, 0
  // included, when the run is ready to send, so its set-up is not charged to the first row. A delay
  // beyond the clock's range waits until the stop. 0 or less does not pause and moves no deadline.
  // False when the run is stopped, before or during the wait.
  bool wait(int64_t us);
  // Takes the schedule up again from the present, after a wait of unknown length (a screen row's):
  // the rows after it keep their gaps instead of making up the time.
  void resume();

 private:
  const input::Clock& clock_;
  input::Waiter& waiter_;
  std::stop_token stop_;
  bool started_ = false;
  int64_t ideal_us_ = 0;     // start + the delays since, restarted after a stall
  int64_t returned_us_ = 0;  // when the previous wait ended (the start, before the first)
};

}  // namespace sk::playback
