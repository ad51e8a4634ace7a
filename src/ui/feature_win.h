#pragma once
// A feature as the main window runs it: attached once the pages exist, started at its step of the
// creation sequence, handed the timers and window messages it owns, and taken through the exit's
// steps in the order of the window's feature table.
#include <windows.h>

namespace sk::ui {

class Feature {
 public:
  virtual void attach() {}  // the pages exist; nothing is loaded yet
  virtual void start() {}   // its settings and files, at its step of the creation sequence
  // A WM_TIMER or WM_APP message of the main window that is this feature's; true when handled.
  virtual bool on_main_message(UINT /*msg*/, WPARAM /*wp*/, LPARAM /*lp*/) { return false; }
  // The exit: its own windows close; then it takes no new work and tells its threads to stop; last it
  // waits at most timeout_ms (serving messages) for them, true when all have ended.
  virtual void close_windows() {}
  virtual void stop_for_exit() {}
  virtual bool finish(DWORD /*timeout_ms*/) { return true; }

 protected:
  ~Feature() = default;
};

}  // namespace sk::ui
