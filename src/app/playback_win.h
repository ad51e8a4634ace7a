#pragma once
// The hang-up runner on Windows: the toggle, starting programming and generic runs on worker threads,
// the host each run reads and writes the main window through, and stopping them from stop all.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "input/backends.h"
#include "input/ledger.h"
#include "input/system_win.h"
#include "playback/engine.h"
#include "playback/texts.h"
#include "support/worker_win.h"
#include "ui/window_win.h"

namespace sk {

class ActionList;
class EnhancedInput;

// What a hang-up run and its toggle need of the rest of the program.
struct HangupShell {
  ui::Window& window;
  ActionList& rows;  // the programming page's action list
  std::filesystem::path pictures;  // the folder a picture row's file names are looked up in
  // The run guards.
  std::function<void()> arm_process_guard;
  std::function<bool()> delay_requested;
  std::function<bool(const std::function<bool()>& run_active)> delayed_start;
  std::function<void()> stop_pending;
  // The script plan.
  std::function<playback::Plan()> plan;
  std::function<int()> plan_count;
  std::function<void()> restart_sequence;
  std::function<void()> next_plan_script;
  std::function<void()> arm_plans;
  // The script list, the hang-up hotkey and the tray.
  std::function<void(const std::string& script)> load_script;  // read at once
  std::function<std::string()> hotkey_name;
  std::function<void(bool running)> running_changed;  // its hotkey now starts or stops it
  std::function<void(std::string_view title, std::string_view text)> warn;  // a tray balloon
};

class HangupRunner {
 public:
  // What the run asks of its toggle: the order kept for it, and stop all.
  struct Controls {
    std::function<int()> order;
    std::function<void()> stop_all;
    std::function<playback::Pace()> pace;
  };

  HangupRunner(const HangupShell& shell, Controls controls, EnhancedInput& component);
  ~HangupRunner();

  // Starts a programming run on the action list; logs the result. False when no thread was made.
  bool start_programming_run(playback::texts::Origin origin, playback::Start start = {});
  bool start_generic_run();
  // Stops both runs: no input or UI effect of them follows, held keys are released. Never waits for
  // their threads.
  void stop();
  void stop_program();  // the programming run only (a plan replaces it)
  bool active() const { return program_ || generic_; }
  // Waits, serving messages, until every stopped run's thread has ended or timeout_ms passed (at
  // exit); true when all have ended.
  bool finish(DWORD timeout_ms);

 private:
  struct Display;
  struct Active;
  class Host;
  bool start_run(std::unique_ptr<Active>& slot, void (*body)(Active&), playback::Start start,
                 const std::function<std::string(std::optional<uint64_t>)>& line);
  void reap();

  // Keeps a parked thread for the next run, made once the UI thread is idle again. Not before the
  // first run: a parked thread with its own display connection costs a program that is only
  // started 1.7 MB, and the first run makes its thread in about 25 ms.
  void prepare_spare();

  const HangupShell& shell_;
  ui::Window& window_;
  Controls controls_;
  EnhancedInput& component_;
  std::unique_ptr<ReadyWorker> spare_;
  bool spare_asked_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // watched by the deferred spare
  input::QpcClock clock_;
  input::PreciseWaiter waiter_;
  std::unique_ptr<Active> program_, generic_;
  std::list<std::unique_ptr<Active>> stopped_;  // threads still ending
};

}  // namespace sk
