#pragma once
// The hang-up page's controller: the playback toggle of the button, the hotkey and the tray menu,
// stop all, the playback order kept for the run's thread, and the running picture.
#include <windows.h>

#include <atomic>
#include <string>

#include "app/playback_win.h"
#include "playback/texts.h"

namespace sk {

class MainWindow;
class EnhancedInput;

class HangupController {
 public:
  HangupController(MainWindow& shell, EnhancedInput& component) : shell_(shell), runner_(shell, component) {}

  void toggle();
  // The scheduler's start: stops the programming run, selects and loads the script, starts anew.
  void start_plan_run(int script_index, const std::string& script);
  // The one routine that ends playback from every place; safe when nothing runs.
  void stop_all();
  bool running() const;  // 选择框_online
  // The selected index of 组合框_循环类型, kept for the playback thread; call after every change.
  void order_changed();
  int order() const { return order_.load(); }
  // The imgbox picture: -1 idle and hidden, 0 running, 1 generic mode, 2 programming mode.
  void set_running_picture(int picture);
  void draw_imgbox(const DRAWITEMSTRUCT& d) const;
  // Exit: waits, serving messages, at most timeout_ms for the stopped runs' threads.
  bool finish(DWORD timeout_ms) { return runner_.finish(timeout_ms); }

 private:
  void show_running();

  MainWindow& shell_;
  HangupRunner runner_;
  std::atomic<int> order_{-1};
  int running_picture_ = -1;
};

}  // namespace sk
