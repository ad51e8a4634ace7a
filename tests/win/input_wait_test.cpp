// The precise wait on Windows: it serves the calling thread's messages, wakes at once on a stop from
// another thread, and returns at once for a deadline already passed. Its accuracy is measured in
// bench/input_wait_win_bench.cpp, not asserted here.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <stop_token>
#include <thread>

#include "input/system_win.h"

namespace {

using sk::input::PreciseWaiter;
using sk::input::qpc_now_us;

constexpr UINT kPing = WM_APP + 7;

struct PingWindow {
  static inline int pings = 0;
  static inline int64_t pinged_at = 0;
  static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == kPing) {
      ++pings;
      pinged_at = qpc_now_us();
      return 0;
    }
    return DefWindowProcW(h, m, w, l);
  }
  PingWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SkInputWaitPing";
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    pings = 0;
  }
  ~PingWindow() { DestroyWindow(hwnd); }
  HWND hwnd;
};

TEST(PreciseWait, ServesPostedAndSentMessagesDuringTheWait) {
  PingWindow w;
  ASSERT_TRUE(w.hwnd);
  PreciseWaiter waiter;
  // Posted before the wait: found waiting in the queue.
  PostMessageW(w.hwnd, kPing, 0, 0);
  // Sent from another thread in the middle of the wait: SendMessage blocks until we serve it.
  std::jthread sender([h = w.hwnd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SendMessageW(h, kPing, 0, 0);
  });
  const int64_t start = qpc_now_us();
  const int64_t deadline = start + 300'000;
  EXPECT_TRUE(waiter.wait_until(deadline, {}));
  const int64_t end = qpc_now_us();
  sender.join();
  EXPECT_EQ(PingWindow::pings, 2);
  EXPECT_LT(PingWindow::pinged_at, deadline) << "the sent message waited for the end of the wait";
  EXPECT_GE(end, deadline);
}

TEST(PreciseWait, KeepsAQuitMessageForTheLoopAfterIt) {
  PreciseWaiter waiter;
  PostQuitMessage(3);
  EXPECT_TRUE(waiter.wait_until(qpc_now_us() + 20'000, {}));
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

TEST(PreciseWait, StopFromAnotherThreadWakesItAtOnce) {
  PreciseWaiter waiter;
  std::stop_source source;
  int64_t stopped_at = 0;
  std::jthread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stopped_at = qpc_now_us();
    source.request_stop();
  });
  const int64_t start = qpc_now_us();
  EXPECT_FALSE(waiter.wait_until(start + 60'000'000, source.get_token()));  // a minute's deadline
  const int64_t woke = qpc_now_us();
  stopper.join();
  // Generous bound: only a wait that ignores the stop comes near it.
  EXPECT_LT(woke - stopped_at, 1'000'000);
}

// Endless and huge waits: nothing is added to the clock that could wrap into the past, and the
// timer's due time never overflows; only the stop ends them.
TEST(PreciseWait, EndlessAndHugeWaitsLastUntilTheStop) {
  PreciseWaiter waiter;
  for (int64_t amount : {sk::input::kNever, sk::input::wait_amount_us(99999999999999999, 0),
                         sk::input::wait_amount_us(10'000'000'000'000, 1)}) {
    std::stop_source source;
    std::jthread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      source.request_stop();
    });
    const int64_t t0 = qpc_now_us();
    EXPECT_FALSE(waiter.wait_for(amount, source.get_token())) << amount;
    const int64_t took = qpc_now_us() - t0;
    EXPECT_GE(took, 90'000) << amount << ": ended before the stop";
    EXPECT_LT(took, 2'000'000) << amount;
  }
  std::stop_source source;
  std::jthread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    source.request_stop();
  });
  EXPECT_FALSE(waiter.wait_until(sk::input::kNever, source.get_token()));
}

TEST(PreciseWait, PastDeadlineAndEarlierStopReturnAtOnce) {
  PreciseWaiter waiter;
  const int64_t t0 = qpc_now_us();
  EXPECT_TRUE(waiter.wait_until(t0 - 1'000'000, {}));
  EXPECT_TRUE(waiter.wait_until(t0, {}));
  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_FALSE(waiter.wait_until(t0 + 60'000'000, stopped.get_token()));
  EXPECT_FALSE(waiter.wait_until(t0 - 1, stopped.get_token()));  // a stop wins over a passed deadline
  EXPECT_LT(qpc_now_us() - t0, 1'000'000);
}

TEST(PreciseWait, EndsNoEarlierThanTheDeadlineOnManyThreads) {
  PreciseWaiter waiter;  // one instance serves every thread
  std::atomic<int> early{0};
  {
    std::jthread threads[4];
    for (auto& t : threads)
      t = std::jthread([&] {
        for (int i = 0; i < 20; ++i) {
          const int64_t deadline = qpc_now_us() + 2'000;
          if (!waiter.wait_until(deadline, {}) || qpc_now_us() < deadline) ++early;
        }
      });
  }
  EXPECT_EQ(early.load(), 0);
}

}  // namespace
