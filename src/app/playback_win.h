#pragma once
// The hang-up runner on Windows: the toggle, starting programming and generic runs on worker threads,
// the host each run reads and writes the main window through, and stopping them from stop all.
#include <windows.h>

#include <list>
#include <memory>
#include <optional>

#include "input/backends.h"
#include "input/ledger.h"
#include "input/system_win.h"
#include "playback/engine.h"
#include "playback/texts.h"
#include "support/worker_win.h"

namespace sk {

class MainWindow;
class EnhancedInput;

class HangupRunner {
 public:
  HangupRunner(MainWindow& shell, EnhancedInput& component);
  ~HangupRunner();

  // Starts a programming run on the action list; logs the result. False when no thread was made.
  bool start_programming_run(playback::texts::Origin origin);
  bool start_generic_run();
  // Stops both runs: no input or UI effect of them follows, held keys are released. Never waits for
  // their threads.
  void stop();
  // Waits, serving messages, until every stopped run's thread has ended (at exit).
  void finish();

 private:
  struct Display;
  struct Active;
  class Host;
  std::optional<uint64_t> start_run(std::unique_ptr<Active>& slot, void (*body)(Active&));
  void reap();

  MainWindow& shell_;
  EnhancedInput& component_;
  input::QpcClock clock_;
  input::PreciseWaiter waiter_;
  std::unique_ptr<Active> program_, generic_;
  std::list<std::unique_ptr<Active>> stopped_;  // threads still ending
};

}  // namespace sk
