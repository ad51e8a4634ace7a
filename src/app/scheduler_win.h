#pragma once
// The script plan on the main window: the plan page and its list, the add-plan dialog, the plan file,
// the timed trigger's clock and the walk of sequential mode.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app/report_list_win.h"
#include "playback/host.h"
#include "schedule/plans.h"
#include "schedule/trigger.h"

namespace sk {

class MainWindow;

class Scheduler {
 public:
  explicit Scheduler(MainWindow& shell) : shell_(shell) {}

  void attach(HWND plan_page);  // the plan page's list and type box
  void load();                  // the plan file and the two settings: start-up and "刷新"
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

  void close_dialog();  // exit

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

  MainWindow& shell_;
  VirtualReportList list_;  // LVS_OWNERDATA: 10,000 plans go in at once
  HWND type_box_ = nullptr;
  schedule::PlanTrigger trigger_;
  schedule::PlanCursor cursor_;
  HWND dialog_ = nullptr;
  std::optional<Message> not_loaded_;  // why the plan file on disk is not what the list holds
};

}  // namespace sk
