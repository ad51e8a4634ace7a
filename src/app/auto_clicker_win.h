#pragma once
// The auto-clicker on its page: toggle, ticks on the UI thread, key capture and its settings. It runs
// on its own; stop all leaves it alone.
#include <windows.h>

#include <functional>
#include <memory>

#include "input/ui_input_win.h"
#include "playback/run.h"
#include "repeat/ticker_win.h"
#include "ui/window_win.h"
#include "ui/feature_win.h"

namespace sk {

class AutoClicker final : public ui::Feature {
 public:
  static constexpr UINT kTickMessage = WM_APP + 0x20;

  // What the auto-clicker tells the rest of the program.
  struct Shell {
    std::function<void(bool running)> running_changed;  // its hotkey now starts or stops it
  };

  AutoClicker(ui::Window& window, Shell shell, UiInput& input)
      : window_(window), shell_(std::move(shell)), input_(input) {}
  void attach() override;  // its ticks go to the main window
  void start() override;   // section `click`
  bool on_main_message(UINT msg, WPARAM wp, LPARAM lp) override;
  void toggle();                  // hotkey and tray menu
  void on_tick(WPARAM run);
  void capture_key(int vk);
  void save();
  // Exit: no tick after this; never waits.
  void stop_for_exit() override;
  bool finish(DWORD timeout_ms) override { return !ticker_ || ticker_->finish(timeout_ms); }
  bool running() const;           // 选择框_进频
  COLORREF title_colour() const { return title_colour_; }

 private:
  void tick();
  ui::Window& window_;
  Shell shell_;
  UiInput& input_;
  // Lives as long as the window: a tick in progress may outlast a stop.
  std::unique_ptr<repeat::Ticker> ticker_;
  // The running ticks' gate: once stopped, nothing of them is sent, even by a tick that was under
  // way (a key tap serves messages, and one of them may be the stop).
  std::shared_ptr<playback::Run> run_;
  COLORREF title_colour_;
};

}  // namespace sk
