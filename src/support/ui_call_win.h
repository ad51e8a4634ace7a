#pragma once
// The one way a worker touches the user interface: it hands a callable to the UI thread and waits
// until it has run, so one thread's operations keep their order.
#include <windows.h>

#include <functional>

namespace sk {

class UiDispatcher {
 public:
  UiDispatcher();  // call on the UI thread
  ~UiDispatcher();
  UiDispatcher(const UiDispatcher&) = delete;
  UiDispatcher& operator=(const UiDispatcher&) = delete;

  // Runs fn on the UI thread and returns when it is done; on the UI thread it runs at once.
  void call(const std::function<void()>& fn) const;
  // Queues fn to run on the UI thread after what is queued already; returns at once. Dropped when
  // the UI thread's window is gone.
  void post(std::function<void()> fn) const;
  bool on_ui_thread() const { return GetCurrentThreadId() == thread_; }

 private:
  static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
  HWND window_ = nullptr;  // message-only window owned by the UI thread
  DWORD thread_ = 0;
};

}  // namespace sk
