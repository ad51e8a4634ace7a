#pragma once
// How long a window takes to answer a message: a thread sends it WM_NULL every 10 ms and keeps the
// worst answer; read and reset per phase of a benchmark.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "driver.h"

class AnswerProbe {
 public:
  explicit AnswerProbe(HWND window) : window_(window), thread_([this] { loop(); }) {}
  ~AnswerProbe() {
    stop_ = true;
    thread_.join();
  }
  // The worst answer since the last call, in ms (a message not answered at all counts its whole wait).
  double take_worst() {
    std::lock_guard lock(mutex_);
    return std::exchange(worst_ms_, 0.0);
  }

 private:
  void loop() {
    while (!stop_) {
      const long long t0 = e2e::qpc_us();
      DWORD_PTR result = 0;
      SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
      const double ms = static_cast<double>(e2e::qpc_us() - t0) / 1000.0;
      {
        std::lock_guard lock(mutex_);
        worst_ms_ = std::max(worst_ms_, ms);
      }
      Sleep(10);
    }
  }
  HWND window_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  double worst_ms_ = 0;
  std::thread thread_;
};
