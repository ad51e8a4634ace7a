#pragma once
// A worker thread we own: started with a handshake, never terminated, never detached while it can
// touch shared state. The UI thread does not block on it: it reaps it once it has ended, or waits for it
// only while serving its own messages (the worker may be waiting on a synchronous UI call).
#include <windows.h>

#include <functional>
#include <memory>

#include "support/handle_win.h"

namespace sk {

class Worker {
 public:
  Worker() = default;
  ~Worker();  // waits (serving messages) if the thread still runs
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Starts body on a new thread; returns once the thread runs. False when the thread cannot be made.
  bool start(std::function<void()> body);
  HANDLE handle() const { return thread_.get(); }
  bool running() const;
  // Waits for the thread to end while dispatching the calling thread's messages.
  void wait_serving_messages();

 private:
  struct Start;
  static DWORD WINAPI entry(void* p);
  KernelHandle thread_;
};

}  // namespace sk
