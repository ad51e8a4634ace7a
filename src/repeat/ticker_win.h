#pragma once
// A window timer with millisecond resolution. SetTimer cannot tick faster than every 10 ms; this one
// keeps absolute deadlines on the precise wait in a thread of its own and posts each tick to a window,
// so the ticks still run on that window's thread, in order with its other messages. A tick is posted
// only after the previous one was handled: ticks never pile up or overlap, and one that runs long
// delays the next.
#include <windows.h>

#include <list>
#include <memory>

namespace sk::repeat {

class Ticker {
 public:
  // Tick messages carry the run's number in wParam; hand it to accept().
  Ticker(HWND window, UINT message);
  ~Ticker();  // stops, then waits (serving messages, bounded) for the threads to end
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

  bool start(int interval_ms);  // restarts when running; false when no thread could be made
  void stop();                  // at once; never waits for the thread; no tick is accepted after it
  // Waits, serving messages, until every stopped run's thread has ended or timeout_ms passed.
  bool finish(DWORD timeout_ms);

  // For each tick message, on the window's thread: true when it belongs to the running ticker; the
  // caller then runs its tick and calls done() so the next one can come.
  bool accept(WPARAM run) const;
  void done();

 private:
  struct Run;
  void reap();
  HWND window_;
  UINT message_;
  WPARAM next_run_ = 1;
  std::unique_ptr<Run> live_;
  std::list<std::unique_ptr<Run>> ending_;
};

}  // namespace sk::repeat
