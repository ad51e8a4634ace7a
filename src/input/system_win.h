#pragma once
// The Windows side of input.h: the monotonic clock, the precise message-serving wait, and the normal
// backend's low-level events (keybd_event, mouse_event, SetCursorPos).
#include <windows.h>

#include <optional>
#include <stop_token>

#include "input/backends.h"
#include "input/input.h"

namespace sk::input {

// Microseconds of QueryPerformanceCounter: monotonic and system-wide (comparable across processes).
int64_t qpc_now_us();

class QpcClock final : public Clock {
 public:
  int64_t now_us() const override { return qpc_now_us(); }
};

// Waits for an absolute deadline of qpc_now_us() on a waitable timer (high resolution where the system
// offers it), serving the calling thread's messages meanwhile, and wakes at once when the stop token is
// set. Holds no state: one instance may serve any number of threads at the same time.
class PreciseWaiter final : public Waiter {
 public:
  bool wait_until(int64_t deadline_us, std::stop_token stop) override;
  // Waits duration_us from now; a duration too long to represent waits until the stop.
  bool wait_for(int64_t duration_us, std::stop_token stop);
};

// Makes the calling thread ready to send input at once: a thread's first keyboard-layout lookup (the
// enhanced component makes one per key), message queue and timer cost milliseconds under Wine, where
// the first opens the thread's display connection.
void prepare_thread_for_input();

// The normal backend's events as the system functions: scan code 0 and no extended flag, our marker in
// dwExtraInfo. The double-click pause is the precise wait, ended by the run's stop token.
class SystemSink final : public RawSink {
 public:
  explicit SystemSink(std::stop_token stop = {}) : stop_(std::move(stop)) {}
  void mouse(unsigned flags) override;
  void key(int code, bool up) override;
  void set_cursor(int x, int y) override;
  Point cursor() override;
  int double_click_ms() override;
  bool pause_ms(int ms) override;
  void pump() override;

 private:
  std::stop_token stop_;
};

}  // namespace sk::input
