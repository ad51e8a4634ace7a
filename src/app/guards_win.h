#pragma once
// The run guards on the main window: the process guard, the timed stop, the timed shutdown and the
// delayed start. All on the UI thread, on the main window's timers.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/guards.h"
#include "schedule/trigger.h"
#include "support/handle_win.h"
#include "ui/window_win.h"
#include "ui/feature_win.h"

namespace sk {

// The executable file names of the running processes; empty when no snapshot could be taken.
std::vector<std::string> running_executables();

class RunGuards final : public ui::Feature {
 public:
  // What the guards do to the rest of the program when they fire.
  struct Shell {
    std::function<void(std::string_view title, std::string_view text)> notify;  // a tray balloon
    std::function<void()> stop_all;
    std::function<void(const schedule::Command&)> run;  // an outside program, not waited for
    std::function<void()> exit_program;
  };

  RunGuards(ui::Window& window, Shell shell);

  // Page set-up: the clock boxes' design values; then the two stored guard fields.
  void attach() override;
  void start() override;
  void save();  // save_game

  // Every playback toggle, before it decides to start or stop.
  void arm_process_guard();
  void timed_stop_switched();
  void timed_shutdown_switched();
  bool on_main_message(UINT msg, WPARAM wp, LPARAM lp) override;  // its timers

  // The one-minute delay of a playback start. True when the start goes on now: at once when the box
  // is unchecked; otherwise after a minute of serving messages, and only when no stop, no later start
  // and no exit came meanwhile and no run is active by then.
  bool delay_requested() const;
  bool delayed_start(const std::function<bool()>& run_active);
  // Stop all: every pending delayed start is void and its wait ends now.
  void stop_pending();
  // Exit: the clock guards stop too.
  void stop_for_exit() override;

  bool draw(const DRAWITEMSTRUCT& d) const;  // load1 and load2

 private:
  bool checked(int id) const;
  void switch_clock(int box, UINT_PTR timer, int picture, schedule::TimeOfDayGuard& guard);
  void check_process();
  void shut_down();

  ui::Window& window_;
  Shell shell_;
  schedule::TimeOfDayGuard stop_clock_, shutdown_clock_;
  schedule::StartGate gate_;
  KernelHandle wake_;  // set by a stop: the delayed start's wait ends
  unsigned frame_ = 0;
};

}  // namespace sk
