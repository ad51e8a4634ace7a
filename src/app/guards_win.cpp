#include "app/guards_win.h"

#include "support/processes_win.h"

#include "app/controls.h"
#include "app/loading_ring_win.h"
#include "app/main_window_win.h"
#include "script/local_time_win.h"
#include "support/message_pump_win.h"
#include "support/wide_win.h"
#include "tools/dialog_win.h"

namespace sk {

std::vector<std::string> running_executables() {
  std::vector<std::string> names;
  for (RunningProcess& p : running_processes()) names.push_back(std::move(p.exe));
  return names;
}

RunGuards::RunGuards(MainWindow& shell) : shell_(shell), wake_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

bool RunGuards::checked(int id) const {
  HWND box = shell_.control(id);
  return IsDlgButtonChecked(GetParent(box), id) == BST_CHECKED;
}

void RunGuards::init_pages() {
  for (auto [id, text] : {std::pair{IDC_STOP_HOUR, "20"}, std::pair{IDC_STOP_MINUTE, "00"},
                          std::pair{IDC_SHUTDOWN_HOUR, "22"}, std::pair{IDC_SHUTDOWN_MINUTE, "01"}}) {
    shell_.set_text(id, text);
    tools::allow_integers_only(shell_.control(id));
  }
  shell_.set_text(IDC_GUARD_NAME, "skp.exe");
}

void RunGuards::load_settings() {
  shell_.set_text(IDC_GUARD_NAME, shell_.settings().text(settings::Key::GuardProcess));
  HWND box = shell_.control(IDC_GUARD_ON);
  CheckDlgButton(GetParent(box), IDC_GUARD_ON,
                 shell_.settings().on(settings::Key::GuardStatus) ? BST_CHECKED : BST_UNCHECKED);
}

void RunGuards::save() {
  const schedule::GuardSave s = schedule::save_guard(shell_.control_text(IDC_GUARD_NAME), checked(IDC_GUARD_ON));
  if (!s.store) {
    tools::show_message(shell_.hwnd(), s.message);
    shell_.set_text(IDC_GUARD_NAME, s.name_box);
    return;
  }
  if (!shell_.save_setting(settings::Key::GuardProcess, s.process)) return;
  if (!shell_.save_setting(settings::Key::GuardStatus, s.status)) return;
  tools::show_message(shell_.hwnd(), s.message);
}

void RunGuards::arm_process_guard() {
  if (schedule::arms_process_guard(checked(IDC_GUARD_ON), shell_.control_text(IDC_GUARD_NAME)))
    SetTimer(shell_.hwnd(), IDT_GUARD, schedule::kGuardPeriodMs, nullptr);
}

void RunGuards::check_process() {
  const std::string name = shell_.control_text(IDC_GUARD_NAME);
  const auto alarm = schedule::process_guard_check(running_executables(), name);
  if (!alarm) return;
  shell_.tray().show_balloon(schedule::kGuardTitle, alarm->balloon, TrayIcon::Balloon::Information);
  shell_.log().append(alarm->log_line);
  shell_.stop_all();
}

void RunGuards::switch_clock(int box, UINT_PTR timer, int picture, schedule::TimeOfDayGuard& guard) {
  const bool on = checked(box);
  if (on) {
    guard.switch_on();
    SetTimer(shell_.hwnd(), timer, 1000, nullptr);
  } else {
    KillTimer(shell_.hwnd(), timer);
  }
  ShowWindow(shell_.control(picture), on ? SW_SHOW : SW_HIDE);
  // The pictures turn while either is shown.
  if (checked(IDC_TIMED_STOP) || checked(IDC_TIMED_SHUTDOWN)) SetTimer(shell_.hwnd(), IDT_LOAD_FRAME, kLoadingFrameMs, nullptr);
  else KillTimer(shell_.hwnd(), IDT_LOAD_FRAME);
}

void RunGuards::timed_stop_switched() { switch_clock(IDC_TIMED_STOP, IDT_TIMED_STOP, IDC_LOAD1, stop_clock_); }

void RunGuards::timed_shutdown_switched() {
  switch_clock(IDC_TIMED_SHUTDOWN, IDT_TIMED_SHUTDOWN, IDC_LOAD2, shutdown_clock_);
}

bool RunGuards::on_timer(UINT_PTR id) {
  switch (id) {
    case IDT_GUARD:
      check_process();
      return true;
    case IDT_TIMED_STOP:
      if (stop_clock_.tick(script::current_local_time().at, shell_.control_text(IDC_STOP_HOUR),
                           shell_.control_text(IDC_STOP_MINUTE)))
        shell_.stop_all();
      return true;
    case IDT_TIMED_SHUTDOWN:
      if (shutdown_clock_.tick(script::current_local_time().at, shell_.control_text(IDC_SHUTDOWN_HOUR),
                               shell_.control_text(IDC_SHUTDOWN_MINUTE)))
        shut_down();
      return true;
    case IDT_LOAD_FRAME:
      frame_ = (frame_ + 1) % static_cast<unsigned>(kLoadingFrames);
      for (int id : {IDC_LOAD1, IDC_LOAD2})
        if (IsWindowVisible(shell_.control(id))) InvalidateRect(shell_.control(id), nullptr, FALSE);
      return true;
    default:
      return false;
  }
}

void RunGuards::shut_down() {
  const std::string name = shell_.control_text(IDC_GUARD_NAME);
  const bool running = schedule::process_running(running_executables(), name);
  for (const schedule::Command& c : schedule::shutdown_commands(running, name)) shell_.launcher().run(c);
  shell_.exit_program();
}

bool RunGuards::delay_requested() const { return checked(IDC_DELAY_START); }

bool RunGuards::delayed_start(const std::function<bool()>& run_active) {
  if (!delay_requested()) return true;
  shell_.log().append(schedule::kDelayLogLine);
  const uint64_t ticket = gate_.begin_wait();
  ResetEvent(wake_.get());
  const ULONGLONG end = ms_now() + static_cast<ULONGLONG>(schedule::kStartDelay.count()) * 1000;
  {
    // Everything goes on meanwhile, another toggle and the exit included; a stop wakes the wait.
    MessagePump pump;
    const HANDLE wake = wake_.get();
    for (ULONGLONG now = ms_now(); now < end && gate_.waiting(ticket) && !shell_.exiting() && !pump.quit_seen();
         now = ms_now())
      pump.wait({&wake, 1}, static_cast<DWORD>(end - now));
  }
  return !shell_.exiting() && gate_.may_start(ticket, run_active());
}

void RunGuards::stop_pending() {
  gate_.stop();
  SetEvent(wake_.get());
}

void RunGuards::stop_for_exit() {
  for (UINT_PTR t : {IDT_TIMED_STOP, IDT_TIMED_SHUTDOWN, IDT_LOAD_FRAME, IDT_GUARD}) KillTimer(shell_.hwnd(), t);
  stop_pending();
}

bool RunGuards::draw(const DRAWITEMSTRUCT& d) const {
  if (d.CtlID != IDC_LOAD1 && d.CtlID != IDC_LOAD2) return false;
  draw_loading_ring(d, d.CtlID == IDC_LOAD1 ? RGB(31, 78, 121) : RGB(178, 34, 34), static_cast<int>(frame_));
  return true;
}

}  // namespace sk
