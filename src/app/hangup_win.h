#pragma once
// The hang-up page's controller: the playback toggle of the button, the hotkey and the tray menu,
// stop all, the playback order kept for the run's thread, and the running picture.
#include <windows.h>

#include <atomic>
#include <string>

#include "app/pace_win.h"
#include "app/playback_win.h"
#include "playback/texts.h"
#include "ui/feature_win.h"

namespace sk {

class EnhancedInput;

class HangupController final : public ui::Feature {
 public:
  HangupController(HangupShell shell, EnhancedInput& component)
      : shell_(std::move(shell)), window_(shell_.window), pace_(window_),
        runner_(shell_, {[this] { return order(); }, [this] { stop_all(); }, [this] { return pace_.pace(); }},
                component) {}

  void toggle();
  // The scheduler's start: stops the programming run, selects and loads the script, starts anew.
  void start_plan_run(int script_index, const std::string& script);
  // A programming run of the action list begun at a row, or over some rows once (the list's menu):
  // the same start as the toggle's in programming mode without a plan. Nothing while a run is on.
  void play_rows(playback::Start start);
  // The one routine that ends playback from every place; safe when nothing runs.
  void stop_all();
  bool running() const;  // 选择框_online
  // The selected index of 组合框_循环类型, kept for the playback thread; call after every change.
  void order_changed();
  int order() const { return order_.load(); }
  // The speed and jitter controls of the programming page.
  bool on_command(int id, int code) { return pace_.on_command(id, code); }
  // The imgbox picture: -1 idle and hidden, 0 running, 1 generic mode, 2 programming mode.
  void set_running_picture(int picture);
  void draw_imgbox(const DRAWITEMSTRUCT& d) const;
  // Exit: waits, serving messages, at most timeout_ms for the stopped runs' threads.
  bool finish(DWORD timeout_ms) override { return runner_.finish(timeout_ms); }
  void start() override;                          // the first playback order, the speed and jitter
  void stop_for_exit() override { stop_all(); }   // what the runs hold down is released

 private:
  void show_running();
  // The one-minute delay of a start, when its box asks for it: the window shows the run at once and
  // the minute passes first. False when the start is void by then; `delayed` says whether it waited.
  bool pass_start_delay(bool& delayed);

  HangupShell shell_;
  ui::Window& window_;
  PaceControls pace_;
  HangupRunner runner_;
  std::atomic<int> order_{-1};
  int running_picture_ = -1;
};

}  // namespace sk
