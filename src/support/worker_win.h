#pragma once
// A worker thread we own: started with a handshake, never terminated, never detached while it can
// touch shared state. The UI thread does not block on it: it reaps it once it has ended, or waits for it
// only while serving its own messages (the worker may be waiting on a synchronous UI call), and then
// only up to a bound.
#include <windows.h>

#include <functional>
#include <memory>

#include "support/handle_win.h"

namespace sk {

class Worker {
 public:
  Worker() = default;
  // Waits, serving messages, for a thread that still runs; an owner that may be destroyed while its
  // thread runs must have stopped it first (every owner here does).
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Starts body on a new thread; returns once the thread runs. False when the thread cannot be made,
  // or when this worker's previous thread is still running.
  bool start(std::function<void()> body);
  HANDLE handle() const { return thread_.get(); }
  bool running() const;
  // Waits for the thread to end while serving the calling thread's messages, at most timeout_ms;
  // true when it has ended (or never ran).
  bool wait_serving_messages(DWORD timeout_ms);

 private:
  struct Start;
  static DWORD WINAPI entry(void* p);
  KernelHandle thread_;
};

// Waits, serving messages, for the thread of every item with one bound shared by all; true when each
// has ended. `worker` maps an item to its worker (anything with wait_serving_messages(DWORD)).
template <class Items, class Project>
bool wait_each(Items& items, DWORD timeout_ms, Project worker) {
  const ULONGLONG end = GetTickCount64() + timeout_ms;
  bool all = true;
  for (auto& item : items) {
    const ULONGLONG now = GetTickCount64();
    all = worker(item).wait_serving_messages(now >= end ? 0 : static_cast<DWORD>(end - now)) && all;
  }
  return all;
}

// A worker whose thread is made ahead of need and parked, so that handing it a body costs
// microseconds instead of the milliseconds the system takes to make a thread (under Wine, more):
// a run's first input then follows its start at once.
class ReadyWorker {
 public:
  // `prepare` runs on the new thread before it parks: whatever the body would otherwise pay for on
  // its first call.
  explicit ReadyWorker(std::function<void()> prepare = {});
  ~ReadyWorker();  // a parked thread ends without running anything
  ReadyWorker(const ReadyWorker&) = delete;
  ReadyWorker& operator=(const ReadyWorker&) = delete;

  bool ready() const;  // the thread runs, parked, and no body was handed over yet
  // Runs body on the parked thread; false (body not run) when the thread could not be made.
  bool run(std::function<void()> body);
  HANDLE handle() const { return worker_.handle(); }
  bool running() const { return worker_.running(); }
  bool wait_serving_messages(DWORD timeout_ms) { return worker_.wait_serving_messages(timeout_ms); }

 private:
  struct Slot;
  std::shared_ptr<Slot> slot_;
  Worker worker_;
};

}  // namespace sk
