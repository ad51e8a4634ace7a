#pragma once
// The auto key-presser on its page: eight slots pressed by timers or by one worker each, and their
// settings. It runs on its own; stop all leaves it alone.
#include <windows.h>

#include <array>
#include <functional>
#include <list>
#include <memory>

#include "input/ui_input_win.h"
#include "playback/run.h"
#include "support/worker_win.h"
#include "ui/window_win.h"
#include "ui/feature_win.h"

namespace sk {

class EnhancedInput;

class KeyPresser final : public ui::Feature {
 public:
  static constexpr int kSlots = 8;

  // What the key-presser tells the rest of the program.
  struct Shell {
    std::function<void(bool running)> running_changed;  // its hotkey now starts or stops it
  };

  KeyPresser(ui::Window& window, Shell shell, EnhancedInput& component, UiInput& input);
  ~KeyPresser();
  // Start-up: the mode in force for this program run (the toggle stays bound to it), then the slots.
  void start() override;
  bool on_main_message(UINT msg, WPARAM wp, LPARAM lp) override;  // the slots' timers
  void toggle();
  void on_timer(int slot);
  void key_changed(int slot);
  void interval_changed(int slot);
  void capture_key(int slot, int vk);
  void switch_clicked(int slot);
  void mode_changed();
  bool running() const { return running_; }
  COLORREF slot_colour(int slot) const { return colours_[static_cast<size_t>(slot - 1)]; }
  // Exit: no press after this; never waits.
  void stop_for_exit() override;
  // Waits, serving messages, at most timeout_ms for the stopped workers; true when all have ended.
  bool finish(DWORD timeout_ms) override;

 private:
  void start_timers();
  void stop_timers();
  void start_workers();
  void stop_workers();
  void press(int slot);
  void set_running(bool on);

  ui::Window& window_;
  Shell shell_;
  EnhancedInput& component_;
  UiInput& input_;
  bool timer_mode_ = false;
  bool running_ = false;
  std::array<COLORREF, kSlots> colours_;
  // One gate for the whole run, timers or workers: after the toggle's stop returns, no slot presses.
  std::shared_ptr<playback::Run> run_;
  std::array<std::unique_ptr<Worker>, kSlots> workers_;
  std::list<std::unique_ptr<Worker>> ending_;
};

}  // namespace sk
