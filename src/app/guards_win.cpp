/*
 * Stops playback or ends the program when the process check or a set time calls for it, and can
 * hold back a playback start. The process and clock guards run on main window timers:
 * on_main_message takes each tick, reads the boxes as they stand then and acts through the shell's
 * callbacks. The delayed start instead serves messages inside its own call until the time is up,
 * its ticket is void or the exit begins. Gate and wake event work as a pair there: the gate
 * decides whether the start goes on, the event only cuts the wait short.
 */
#include "app/guards_win.h"

#include "support/processes_win.h"

#include "ui/controls.h"
#include "ui/loading_ring_win.h"
#include "ui/status_log_win.h"
#include "script/local_time_win.h"
#include "support/message_pump_win.h"
#include "support/wide_win.h"
#include "ui/dialog_win.h"

namespace sk {

std::vector<std::string> running_executables() {
  std::vector<std::string> names;
  for (RunningProcess& p : running_processes()) names.push_back(std::move(p.exe));
  return names;
}

// The event is manual-reset, so a stop stays visible to the wait until the next delayed start
// resets it.
RunGuards::RunGuards(ui::Window& window, Shell shell)
    : window_(window), shell_(std::move(shell)), wake_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

bool RunGuards::checked(int id) const {
  HWND box = window_.control(id);
  return IsDlgButtonChecked(GetParent(box), id) == BST_CHECKED;
}

void RunGuards::attach() {
  for (auto [id, text] : {std::pair{IDC_STOP_HOUR, "20"}, std::pair{IDC_STOP_MINUTE, "00"},
                          std::pair{IDC_SHUTDOWN_HOUR, "22"}, std::pair{IDC_SHUTDOWN_MINUTE, "01"}}) {
    window_.set_text(id, text);
    ui::allow_integers_only(window_.control(id));
  }
}

void RunGuards::start() {
  // The page's controls may not exist yet at this step, so both fields are filled once the name
  // box is made.
  window_.when_made(IDC_GUARD_NAME, [this] {
    window_.set_text(IDC_GUARD_NAME, window_.settings().text(settings::Key::GuardProcess));
    HWND box = window_.control(IDC_GUARD_ON);
    CheckDlgButton(GetParent(box), IDC_GUARD_ON,
                   window_.settings().on(settings::Key::GuardStatus) ? BST_CHECKED : BST_UNCHECKED);
  });
}

void RunGuards::save() {
  const schedule::GuardSave s = schedule::save_guard(window_.control_text(IDC_GUARD_NAME), checked(IDC_GUARD_ON));
  if (!s.store) {
    ui::show_message(window_.hwnd(), s.message);
    window_.set_text(IDC_GUARD_NAME, s.name_box);
    return;
  }
  // The name is stored before the status, and the closing message appears only when both were
  // stored.
  if (!window_.save_setting(settings::Key::GuardProcess, s.process)) return;
  if (!window_.save_setting(settings::Key::GuardStatus, s.status)) return;
  ui::show_message(window_.hwnd(), s.message);
}

void RunGuards::arm_process_guard() {
  // Setting a timer whose id is in use restarts it, so repeated toggles do not add a second one.
  // When the toggle turns out to be a stop, stop_all kills it again.
  if (schedule::arms_process_guard(checked(IDC_GUARD_ON), window_.control_text(IDC_GUARD_NAME)))
    SetTimer(window_.hwnd(), IDT_GUARD, schedule::kGuardPeriodMs, nullptr);
}

void RunGuards::check_process() {
  const std::string name = window_.control_text(IDC_GUARD_NAME);
  const auto alarm = schedule::process_guard_check(running_executables(), name);
  if (!alarm) return;
  shell_.notify(schedule::kGuardTitle, alarm->balloon);
  window_.log().append(alarm->log_line);
  // Playback's stop_all also kills this guard's timer, so the alarm is not repeated until a new
  // start arms it.
  shell_.stop_all();
}

void RunGuards::switch_clock(int box, UINT_PTR timer, int picture, schedule::TimeOfDayGuard& guard) {
  const bool on = checked(box);
  if (on) {
    guard.switch_on();
    SetTimer(window_.hwnd(), timer, 1000, nullptr);
  } else {
    KillTimer(window_.hwnd(), timer);
  }
  // The picture follows its own box, but the frame timer serves both: with both guards on,
  // switching one off leaves the other's ring turning.
  ShowWindow(window_.control(picture), on ? SW_SHOW : SW_HIDE);
  // The pictures turn while either is shown.
  if (checked(IDC_TIMED_STOP) || checked(IDC_TIMED_SHUTDOWN)) SetTimer(window_.hwnd(), IDT_LOAD_FRAME, kLoadingFrameMs, nullptr);
  else KillTimer(window_.hwnd(), IDT_LOAD_FRAME);
}

void RunGuards::timed_stop_switched() { switch_clock(IDC_TIMED_STOP, IDT_TIMED_STOP, IDC_LOAD1, stop_clock_); }

void RunGuards::timed_shutdown_switched() {
  switch_clock(IDC_TIMED_SHUTDOWN, IDT_TIMED_SHUTDOWN, IDC_LOAD2, shutdown_clock_);
}

bool RunGuards::on_main_message(UINT msg, WPARAM id, LPARAM) {
  if (msg != WM_TIMER) return false;
  switch (id) {
    case IDT_GUARD:
      check_process();
      return true;
    case IDT_TIMED_STOP:
      if (stop_clock_.tick(script::current_local_time().at, window_.control_text(IDC_STOP_HOUR),
                           window_.control_text(IDC_STOP_MINUTE)))
        shell_.stop_all();
      return true;
    case IDT_TIMED_SHUTDOWN:
      if (shutdown_clock_.tick(script::current_local_time().at, window_.control_text(IDC_SHUTDOWN_HOUR),
                               window_.control_text(IDC_SHUTDOWN_MINUTE)))
        shut_down();
      return true;
    case IDT_LOAD_FRAME:
      frame_ = (frame_ + 1) % static_cast<unsigned>(kLoadingFrames);
      for (int id : {IDC_LOAD1, IDC_LOAD2})
        if (IsWindowVisible(window_.control(id))) InvalidateRect(window_.control(id), nullptr, FALSE);
      return true;
    default:
      return false;
  }
}

void RunGuards::shut_down() {
  const std::string name = window_.control_text(IDC_GUARD_NAME);
  const bool running = schedule::process_running(running_executables(), name);
  // The commands are handed over in their given order without waiting, and the program's own exit
  // comes last.
  for (const schedule::Command& c : schedule::shutdown_commands(running, name)) shell_.run(c);
  shell_.exit_program();
}

bool RunGuards::delay_requested() const { return checked(IDC_DELAY_START); }

bool RunGuards::delayed_start(const std::function<bool()>& run_active) {
  if (!delay_requested()) return true;
  window_.log().append(schedule::kDelayLogLine);
  const uint64_t ticket = gate_.begin_wait();
  // An earlier stop leaves the event set even when nothing was waiting. Without the reset the wait
  // would return at once each time and the loop would spin for the whole delay.
  ResetEvent(wake_.get());
  // A fixed end keeps served messages from stretching the delay: with 60 seconds, a message after
  // 12 leaves a wait of at most 48,000 ms. The loop subtracts the same now it has just compared
  // with end, so the unsigned difference cannot wrap.
  const ULONGLONG end = ms_now() + static_cast<ULONGLONG>(schedule::kStartDelay.count()) * 1000;
  {
    // Everything goes on meanwhile, another toggle and the exit included; a stop wakes the wait.
    MessagePump pump;
    const HANDLE wake = wake_.get();
    for (ULONGLONG now = ms_now(); now < end && gate_.waiting(ticket) && !window_.exiting() && !pump.quit_seen();
         now = ms_now())
      pump.wait({&wake, 1}, static_cast<DWORD>(end - now));
  }
  // Whether a run is active is asked only now, because messages served during the wait may have
  // started one.
  return !window_.exiting() && gate_.may_start(ticket, run_active());
}

void RunGuards::stop_pending() {
  // The gate voids the waiting ticket; the event makes the blocked loop notice it now rather than
  // at the next message or the end of the delay.
  gate_.stop();
  SetEvent(wake_.get());
}

void RunGuards::stop_for_exit() {
  // The exit's later waits serve messages, and a clock tick among them could otherwise call for a
  // stop or a shutdown.
  for (UINT_PTR t : {IDT_TIMED_STOP, IDT_TIMED_SHUTDOWN, IDT_LOAD_FRAME, IDT_GUARD}) KillTimer(window_.hwnd(), t);
  stop_pending();
}

bool RunGuards::draw(const DRAWITEMSTRUCT& d) const {
  if (d.CtlID != IDC_LOAD1 && d.CtlID != IDC_LOAD2) return false;
  // Both rings share one frame counter and turn in step; the colour tells the timed stop, blue,
  // from the shutdown, red.
  draw_loading_ring(d, d.CtlID == IDC_LOAD1 ? RGB(31, 78, 121) : RGB(178, 34, 34), static_cast<int>(frame_));
  return true;
}

}  // namespace sk
