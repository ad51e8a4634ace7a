#pragma once
// The one way a worker touches the user interface: it hands a callable to the UI thread and waits
// until it has run, so one thread's operations keep their order.
#include <windows.h>

#include <functional>
#include <mutex>
#include <deque>

namespace sk {

class UiDispatcher {
 public:
  UiDispatcher();  // call on the UI thread
  ~UiDispatcher();
  UiDispatcher(const UiDispatcher&) = delete;
  UiDispatcher& operator=(const UiDispatcher&) = delete;

  // Runs fn on the UI thread and returns when it is done; on the UI thread it runs at once.
  void call(const std::function<void()>& fn) const;
  // Queues fn to run on the UI thread once its input and posted messages are served (a timer of the
  // shortest period), one item a tick, in queueing order, and not before `after_ms` have passed;
  // returns at once. For display work a worker hands over without waiting: a hotkey or a click never
  // waits for more than one item of it.
  void defer(std::function<void()> fn, DWORD after_ms = 0) const;
  bool on_ui_thread() const { return GetCurrentThreadId() == thread_; }

 private:
  static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
  void run_deferred() const;
  HWND window_ = nullptr;  // message-only window owned by the UI thread
  DWORD thread_ = 0;
  mutable std::mutex deferred_lock_;
  struct Deferred {
    ULONGLONG due;
    std::function<void()> fn;
  };
  mutable std::deque<Deferred> deferred_;
  mutable bool armed_ = false;  // the timer is set, or a message to set it is on its way
};

}  // namespace sk
