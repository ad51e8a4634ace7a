#pragma once
// The auto-clicker and the auto key-presser on their pages: toggles, ticks, workers, key capture and
// their settings. Both run on their own; stop all leaves them alone.
#include <windows.h>

#include <array>
#include <functional>
#include <list>
#include <memory>

#include "input/backends.h"
#include "input/system_win.h"
#include "playback/run.h"
#include "repeat/ticker_win.h"
#include "support/worker_win.h"

namespace sk {

class MainWindow;
class EnhancedInput;

// Every input of the UI thread's ticks goes through here, to the backend the type selects.
class UiInput {
 public:
  explicit UiInput(EnhancedInput& component);
  // Operations for one tick with these types (mouse for clicks, keyboard for keys).
  input::Operations& with(int mouse_type, int keyboard_type);

 private:
  input::SystemSink sink_;
  input::NormalBackend normal_{sink_};
  input::EnhancedBackend enhanced_;
  input::BackendRouter router_{normal_, enhanced_};
};

class AutoClicker {
 public:
  static constexpr UINT kTickMessage = WM_APP + 0x20;

  AutoClicker(MainWindow& shell, UiInput& input) : shell_(shell), input_(input) {}
  void attach(HWND main_window);  // once the window exists
  void load();                    // section `click`, at start-up
  void toggle();                  // hotkey and tray menu
  void on_tick(WPARAM run);
  void capture_key(int vk);
  void save();
  // Exit: no tick after this; never waits.
  void stop_for_exit();
  bool finish(DWORD timeout_ms) { return !ticker_ || ticker_->finish(timeout_ms); }
  bool running() const;           // 选择框_进频
  COLORREF title_colour() const { return title_colour_; }

 private:
  void tick();
  MainWindow& shell_;
  UiInput& input_;
  // Lives as long as the window: a tick in progress may outlast a stop.
  std::unique_ptr<repeat::Ticker> ticker_;
  // The running ticks' gate: once stopped, nothing of them is sent, even by a tick that was under
  // way (a key tap serves messages, and one of them may be the stop).
  std::shared_ptr<playback::Run> run_;
  COLORREF title_colour_;
};

class KeyPresser {
 public:
  static constexpr int kSlots = 8;

  KeyPresser(MainWindow& shell, EnhancedInput& component, UiInput& input);
  ~KeyPresser();
  // Start-up: the mode in force for this program run (the toggle stays bound to it), then the slots.
  void set_timer_mode(bool timer_mode) { timer_mode_ = timer_mode; }
  void load();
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
  void stop_for_exit();
  // Waits, serving messages, at most timeout_ms for the stopped workers; true when all have ended.
  bool finish(DWORD timeout_ms);

 private:
  void start_timers();
  void stop_timers();
  void start_workers();
  void stop_workers();
  void press(int slot);
  void set_running(bool on);

  MainWindow& shell_;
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

// Subclasses an edit box so that every key reaches it and stops there (Enter, Tab, Esc, Alt and F10
// too: no dialog button fires, no menu loop starts) and each released key is handed to on_key_up.
void capture_keys(HWND edit, std::function<void(int vk)> on_key_up);

}  // namespace sk
