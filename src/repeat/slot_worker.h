#pragma once
// The body of one key-presser slot's worker in multi-thread mode, portable: it reads the slot through
// a host (the UI thread's controls on Windows), presses the slot's key through the run's gate, and
// waits the slot's interval, until the run is stopped.
#include <string>

#include "input/backends.h"
#include "input/input.h"
#include "playback/run.h"

namespace sk::repeat {

// What the worker reads before each press.
struct SlotReading {
  std::string keyboard_type;  // 编辑框_键盘类型
  std::string key;            // the slot's key name
  std::string interval;       // the slot's interval in seconds
};

class SlotHost {
 public:
  virtual ~SlotHost() = default;
  virtual SlotReading read() = 0;
};

// Presses until the run is stopped; every press goes through the run's gate, so none follows a stop
// that has returned. A negative interval idles the slot (it looks again every 200 ms); an interval
// too long for the clock waits until the stop.
void press_slot(SlotHost& host, input::BackendRouter& router, playback::Run& run, const input::Clock& clock,
                input::Waiter& waiter);

}  // namespace sk::repeat
