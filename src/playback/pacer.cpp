#include "playback/pacer.h"

#include <utility>

namespace sk::playback {

Pacer::Pacer(const input::Clock& clock, input::Waiter& waiter, std::stop_token stop)
    : clock_(clock), waiter_(waiter), stop_(std::move(stop)), deadline_us_(clock.now_us()) {}

bool Pacer::wait(int64_t us) {
  if (stop_.stop_requested()) return false;
  if (us <= 0) return true;
  const int64_t now = clock_.now_us();
  if (now - deadline_us_ > kMaxLateUs) deadline_us_ = now;
  deadline_us_ += us;
  return waiter_.wait_until(deadline_us_, stop_) && !stop_.stop_requested();
}

}  // namespace sk::playback
