#pragma once
// The one way a thread serves its own messages while it waits for something. A WM_QUIT met here is
// kept and posted again when the pump goes out of scope, so the thread's own loop still ends: a nested
// wait that swallowed it would leave the program running with no window.
#include <windows.h>

#include <optional>
#include <span>

namespace sk {

class MessagePump {
 public:
  MessagePump() = default;
  ~MessagePump();
  MessagePump(const MessagePump&) = delete;
  MessagePump& operator=(const MessagePump&) = delete;

  // Dispatches every pending message of the calling thread.
  void serve();
  bool quit_seen() const { return quit_.has_value(); }

  // Waits until one of `handles` is signalled (its index), `timeout_ms` passes (nothing) or, with
  // no handle given, until a message arrives, serving messages meanwhile. Never INFINITE: callers
  // pass the bound they can live with.
  std::optional<DWORD> wait(std::span<const HANDLE> handles, DWORD timeout_ms);

 private:
  std::optional<int> quit_;
};

// Milliseconds of the tick count since some start; for bounds, not for scheduling.
inline ULONGLONG ms_now() { return GetTickCount64(); }

}  // namespace sk
