#pragma once
// The three runners' hotkeys: registered once at start-up from the settings, with their hint labels
// and the start button's caption; released at exit. While a runner runs, its key also fires with
// Shift, Ctrl or Alt held, so a run that holds a modifier down (a script's key-down row, or the user)
// can still be stopped by its key: RegisterHotKey matches the modifiers exactly.
#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "ui/window_win.h"
#include "ui/feature_win.h"

namespace sk {

class RunnerHotkeys final : public ui::Feature {
 public:
  enum Runner { Hangup, Click, Press };

  // The toggle each runner's key calls, in Runner order.
  using Toggles = std::array<std::function<void()>, 3>;

  RunnerHotkeys(ui::Window& window, Toggles toggles) : window_(window), toggles_(std::move(toggles)) {}
  void start() override;  // registers the three keys
  // Display name of the hotkey in force; "" when it failed to register.
  const std::string& name(Runner r) const { return slots_[r].name; }
  // The code held in memory: as read at start-up, then as the drop-down last chose (in force at the
  // next start).
  int code(Runner r) const { return slots_[r].code; }
  void set_code(Runner r, int code) { slots_[r].code = code; }
  int registered_code(Runner r) const { return slots_[r].registered_code; }  // the key in force
  // Adds or removes the modifier variants of a registered runner's key.
  void set_running(Runner r, bool running);
  void stop_for_exit() override;  // nothing can start a runner afterwards

 private:
  struct Slot {
    int code = 0;
    int registered_code = 0;
    std::string name;
    bool variants = false;
  };
  void toggle(Runner r);
  ui::Window& window_;
  Toggles toggles_;
  std::array<Slot, 3> slots_;
  bool released_ = false;
};

}  // namespace sk
