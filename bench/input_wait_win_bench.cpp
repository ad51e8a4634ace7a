// The precise wait: how late it wakes after an absolute deadline (median, p99, max) for waits of 1, 5
// and 20 ms; the drift over 1,000 consecutive 1 ms deadlines, against the same chain of relative
// waits; and how long a stop from another thread takes to wake it. Prints figures; asserts nothing.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stop_token>
#include <thread>
#include <vector>

#include "input/system_win.h"

namespace {

using sk::input::PreciseWaiter;
using sk::input::qpc_now_us;

struct Figures {
  double median_ms, p99_ms, max_ms;
};

Figures figures(std::vector<int64_t> late_us) {
  std::sort(late_us.begin(), late_us.end());
  auto at = [&](double q) { return late_us[static_cast<size_t>(q * static_cast<double>(late_us.size() - 1))] / 1000.0; };
  return {at(0.5), at(0.99), late_us.back() / 1000.0};
}

void lateness(PreciseWaiter& waiter, int due_ms, int count) {
  std::vector<int64_t> late;
  for (int i = 0; i < count; ++i) {
    const int64_t deadline = qpc_now_us() + int64_t{due_ms} * 1000;
    waiter.wait_until(deadline, {});
    late.push_back(qpc_now_us() - deadline);
  }
  const Figures f = figures(late);
  std::printf("wait %2d ms x %d: late median %.3f ms, p99 %.3f ms, max %.3f ms\n", due_ms, count, f.median_ms,
              f.p99_ms, f.max_ms);
}

void drift(PreciseWaiter& waiter) {
  constexpr int kSteps = 1000;
  const int64_t start = qpc_now_us();
  for (int i = 1; i <= kSteps; ++i) waiter.wait_until(start + int64_t{i} * 1000, {});
  const int64_t absolute_end = qpc_now_us();
  // The same chain with each deadline taken from the end of the previous wait, as a sleep loop would.
  const int64_t relative_start = qpc_now_us();
  for (int i = 0; i < kSteps; ++i) waiter.wait_until(qpc_now_us() + 1000, {});
  const int64_t relative_end = qpc_now_us();
  std::printf("1,000 x 1 ms: absolute deadlines end %.3f ms late; relative waits end %.3f ms late\n",
              (absolute_end - start - kSteps * 1000) / 1000.0, (relative_end - relative_start - kSteps * 1000) / 1000.0);
}

void stop_latency(PreciseWaiter& waiter, int count) {
  std::vector<int64_t> late;
  for (int i = 0; i < count; ++i) {
    std::stop_source source;
    int64_t woke = 0;
    std::jthread sleeper([&] {
      waiter.wait_until(qpc_now_us() + 60'000'000, source.get_token());
      woke = qpc_now_us();
    });
    Sleep(2);
    const int64_t stopped = qpc_now_us();
    source.request_stop();
    sleeper.join();
    late.push_back(woke - stopped);
  }
  const Figures f = figures(late);
  std::printf("stop -> woken x %d: median %.3f ms, p99 %.3f ms, max %.3f ms\n", count, f.median_ms, f.p99_ms, f.max_ms);
}

}  // namespace

int main() {
  PreciseWaiter waiter;
  lateness(waiter, 1, 400);
  lateness(waiter, 5, 300);
  lateness(waiter, 20, 200);
  drift(waiter);
  stop_latency(waiter, 100);
  return 0;
}
