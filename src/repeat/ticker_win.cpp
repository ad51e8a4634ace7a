#include "repeat/ticker_win.h"

#include <algorithm>
#include <stop_token>

#include "input/system_win.h"
#include "support/handle_win.h"
#include "support/worker_win.h"

namespace sk::repeat {

struct Ticker::Run {
  WPARAM number = 0;
  std::stop_source stop;
  KernelHandle handled{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  Worker worker;
};

Ticker::Ticker(HWND window, UINT message) : window_(window), message_(message) {}

Ticker::~Ticker() {
  stop();
  finish(2000);
}

bool Ticker::start(int interval_ms) {
  stop();
  reap();
  auto run = std::make_unique<Run>();
  run->number = next_run_++;
  if (!run->handled) return false;
  const int64_t period_us = int64_t{std::max(interval_ms, 1)} * 1000;
  Run* r = run.get();
  const HWND window = window_;
  const UINT message = message_;
  bool started = run->worker.start([r, window, message, period_us] {
    std::stop_token token = r->stop.get_token();
    // A stop also ends the wait for the window to handle a tick.
    std::stop_callback wake(token, [r] { SetEvent(r->handled.get()); });
    input::PreciseWaiter waiter;
    int64_t deadline = input::deadline_after(input::qpc_now_us(), period_us);
    while (waiter.wait_until(deadline, token)) {
      if (!PostMessageW(window, message, r->number, 0)) return;
      // Woken by done() or by the stop; the bound only guards against a window that is gone.
      while (WaitForSingleObject(r->handled.get(), 1000) == WAIT_TIMEOUT)
        if (token.stop_requested() || !IsWindow(window)) return;
      if (token.stop_requested()) return;
      deadline = std::max(input::deadline_after(deadline, period_us), input::qpc_now_us());
    }
  });
  if (!started) return false;
  live_ = std::move(run);
  return true;
}

void Ticker::stop() {
  if (!live_) return;
  live_->stop.request_stop();
  ending_.push_back(std::move(live_));
}

bool Ticker::finish(DWORD timeout_ms) {
  // Taken out of the list first: a handler served meanwhile may start or stop the ticker.
  std::list<std::unique_ptr<Run>> waiting;
  waiting.swap(ending_);
  const bool all = wait_each(waiting, timeout_ms, [](auto& r) -> Worker& { return r->worker; });
  ending_.splice(ending_.end(), waiting);
  reap();
  return all;
}

bool Ticker::accept(WPARAM run) const { return live_ && live_->number == run; }

void Ticker::done() {
  if (live_) SetEvent(live_->handled.get());
}

void Ticker::reap() {
  ending_.remove_if([](const std::unique_ptr<Run>& r) { return !r->worker.running(); });
}

}  // namespace sk::repeat
