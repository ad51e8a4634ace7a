/*
 * Paces rows by sleeping to absolute deadlines on one running schedule, which the first wait
 * starts and a long stall restarts.
 */
#include "playback/pacer.h"

#include <algorithm>
#include <utility>

namespace sk::playback {

Pacer::Pacer(const input::Clock& clock, input::Waiter& waiter, std::stop_token stop)
    : clock_(clock), waiter_(waiter), stop_(std::move(stop)) {}

bool Pacer::wait(int64_t us) {
  if (stop_.stop_requested()) return false;
  const int64_t now = clock_.now_us();
  if (!started_) {
    started_ = true;
    ideal_us_ = returned_us_ = now;
  }
  if (us <= 0) return true;
  if (now > ideal_us_ && now - ideal_us_ > kMaxLateUs) ideal_us_ = now;
  ideal_us_ = input::deadline_after(ideal_us_, us);
  // Late by 8 ms with a 20 ms delay, the floor of 19 ms after the last return wins, leaving 7 ms
  // late.
  const int64_t deadline = std::max(ideal_us_, input::deadline_after(returned_us_, us - allowance_us(us)));
  const bool done = waiter_.wait_until(deadline, stop_) && !stop_.stop_requested();
  returned_us_ = clock_.now_us();
  return done;
}

void Pacer::resume() {
  // Before the first wait there is no schedule to move.
  if (!started_) return;
  ideal_us_ = returned_us_ = clock_.now_us();
}

}  // namespace sk::playback
