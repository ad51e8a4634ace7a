#pragma once
// The script plan on the main window: the plan page and its list, the add-plan dialog, the plan file,
// the timed trigger's clock and the walk of sequential mode.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "playback/host.h"
#include "schedule/plans.h"
#include "schedule/trigger.h"
#include "ui/report_list_win.h"
#include "ui/window_win.h"
#include "ui/feature_win.h"

namespace sk {

class Scheduler final : public ui::Feature {
 public:
  // What the plans need of the rest of the program.
  struct Shell {
    std::filesystem::path program_dir;  // where the plan file and the scripts are
    std::function<void()> stop_all;
    std::function<std::vector<std::string>()> script_names;  // the programming page's drop-down
    std::function<void(int index, const std::string& script)> start_plan_run;
    std::function<void(const std::string& script)> load_script;  // selected and loaded at once
  };

  Scheduler(ui::Window& window, Shell shell) : window_(window), shell_(std::move(shell)) {}

  void attach() override;  // the plan page's list and type box
  void start() override { load(); }
  void load();  // the plan file and the two settings: start-up and "刷新"
  bool on_main_message(UINT msg, WPARAM wp, LPARAM lp) override;
  // Posted to the main window when the plan file was not loaded at start-up: the reason is shown
  // once the window is up, not before it.
  static constexpr UINT kShowNotLoaded = WM_APP + 0x22;
  void show_not_loaded();
  bool on_command(int id, int code);
  bool on_notify(const NMHDR& n);

  // What the playback reads: the enable box and the type box.
  playback::Plan plan() const;
  int row_count() const { return list_.count(); }

  // Timed trigger mode: armed by a programming-mode start, disarmed by stop all.
  void arm();
  void on_tick();
  // Sequential mode: the first script of a start, then one at each repeat end, wrapping round. Loads
  // the row's script into the action list and the repeat box at once.
  void restart_sequence() { cursor_.restart(); }
  void next_plan_script();

  void close_windows() override;  // the add-plan dialog

 private:
  struct DialogArgs;
  static INT_PTR CALLBACK dialog_proc(HWND, UINT, WPARAM, LPARAM);
  std::vector<schedule::Plan> plans() const;
  void set_row(int row, const schedule::Plan& plan);
  schedule::PlanType type() const;
  void type_changed();
  void enable_clicked();
  void save();
  void open_dialog(bool update);

  ui::Window& window_;
  Shell shell_;
  VirtualReportList list_;  // LVS_OWNERDATA: 10,000 plans go in at once
  int type_index() const;  // the type box's choice, or the stored one while the page is not made
  int type_index_ = 0;
  bool marked_ = false;  // a row's time is never shown by the clock: the status column shows
  schedule::PlanTrigger trigger_;
  schedule::PlanCursor cursor_;
  HWND dialog_ = nullptr;
  std::optional<Message> not_loaded_;  // why the plan file on disk is not what the list holds
};

}  // namespace sk
