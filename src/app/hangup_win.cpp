#include "app/hangup_win.h"

#include <algorithm>

#include "ui/controls.h"
#include "editor/action_list_win.h"
#include "app/shell_texts.h"
#include "schedule/plans.h"
#include "support/handle_win.h"
#include "support/sound.h"
#include "ui/status_log_win.h"

namespace sk {

bool HangupController::running() const {
  return IsDlgButtonChecked(GetParent(window_.control(IDC_ONLINE)), IDC_ONLINE) == BST_CHECKED;
}

// The button, the hotkey and the tray menu all end here.
void HangupController::toggle() {
  if (window_.exiting()) return;
  shell_.arm_process_guard();
  if (running()) {
    stop_all();
    return;
  }
  // With the one-minute delay the window shows the run at once and the minute passes first; without
  // it the run starts before the window shows it: redraws and the sound cost milliseconds the first
  // row must not wait for, and nothing of this is visible in between.
  bool delayed = false;
  if (!pass_start_delay(delayed)) return;
  HWND page = GetParent(window_.control(IDC_ONLINE));
  const bool generic = IsDlgButtonChecked(page, IDC_MODE_GENERIC) == BST_CHECKED;
  const bool program = IsDlgButtonChecked(page, IDC_MODE_PROGRAM) == BST_CHECKED;
  const playback::Plan plan = program ? shell_.plan() : playback::Plan::None;
  const bool plan_empty = plan != playback::Plan::None && shell_.plan_count() == 0;
  const bool list_empty = program && plan == playback::Plan::None && shell_.rows.count() == 0;
  if (generic) runner_.start_generic_run();
  if (program && plan == playback::Plan::None && !list_empty)
    runner_.start_programming_run(playback::texts::Origin::Toggle);
  if (plan == playback::Plan::Sequential && !plan_empty) {
    shell_.restart_sequence();
    shell_.next_plan_script();
    runner_.start_programming_run(playback::texts::Origin::Toggle);
  }
  if (!delayed) show_running();
  if (generic) {
    sound::play(sound::Effect::HangupStart);
    set_running_picture(1);
  }
  if (!program) return;
  if (plan_empty || list_empty) {
    window_.show_page(plan_empty ? 9 : 6);
    window_.set_topmost(false);
    shell_.warn(playback::texts::kNoticeTitle,
                plan_empty ? schedule::kEmptyPlanNotice : playback::texts::kEmptyActionList);
    return;
  }
  sound::play(sound::Effect::HangupStart);
  set_running_picture(2);
  if (plan == playback::Plan::TimedTrigger) {
    // The trigger starts the runs.
    shell_.rows.clear();
    shell_.arm_plans();
  }
}

void HangupController::play_rows(playback::Start start) {
  if (window_.exiting() || running() || shell_.rows.count() == 0) return;
  shell_.arm_process_guard();
  bool delayed = false;
  if (!pass_start_delay(delayed)) return;
  runner_.start_programming_run(playback::texts::Origin::Toggle, std::move(start));
  if (!delayed) show_running();
  sound::play(sound::Effect::HangupStart);
  set_running_picture(2);
}

bool HangupController::pass_start_delay(bool& delayed) {
  delayed = shell_.delay_requested();
  if (!delayed) return true;
  show_running();
  return shell_.delayed_start([this] { return runner_.active(); });
}

void HangupController::show_running() {
  ShowWindow(window_.control(IDC_IMGBOX), SW_SHOW);
  CheckDlgButton(GetParent(window_.control(IDC_ONLINE)), IDC_ONLINE, BST_CHECKED);
  window_.set_text(IDC_BUTTON_GUAJI, playback::texts::running_caption(shell_.hotkey_name()));
  set_running_picture(0);
  // While it runs, its key stops it whatever modifiers are held.
  shell_.running_changed(true);
}

// A plan's time came: its script replaces whatever the run plays. The stopped run has no effect left
// when the rows are replaced.
void HangupController::start_plan_run(int script_index, const std::string& script) {
  if (window_.exiting()) return;
  runner_.stop_program();
  SendMessageW(window_.control(IDC_SCRIPT_LIST), CB_SETCURSEL, static_cast<WPARAM>(script_index), 0);
  shell_.load_script(script);
  runner_.start_programming_run(playback::texts::Origin::Scheduler);
}

void HangupController::stop_all() {
  window_.ui().call([this] {
    // 1.-2. Guard and plan timers; a start still in its minute's delay will not begin.
    KillTimer(window_.hwnd(), IDT_GUARD);
    KillTimer(window_.hwnd(), IDT_PLAN);
    shell_.stop_pending();
    // 3.-4. Playback mark and button.
    CheckDlgButton(GetParent(window_.control(IDC_ONLINE)), IDC_ONLINE, BST_UNCHECKED);
    window_.set_text(IDC_BUTTON_GUAJI, texts::guaji_caption(shell_.hotkey_name()));
    shell_.running_changed(false);
    // 5. Idle pictures.
    set_running_picture(-1);
    // 6.
    sound::play(sound::Effect::HangupStop);
    // 7. Both runs end now: no input of theirs follows, held keys are released; their threads end
    // on their own.
    runner_.stop();
    // 8. Action list column back to its idle title.
    shell_.rows.set_column_title(1, texts::kColumnNote);
    // 9.
    window_.log().replace(texts::kStopAllLine);
  });
}

void HangupController::start() {
  order_ = 0;
  window_.when_made(IDC_ORDER, [this] {
    SendMessageW(window_.control(IDC_ORDER), CB_SETCURSEL, 0, 0);
    order_changed();
  });
  pace_.load();
}

void HangupController::order_changed() {
  order_ = static_cast<int>(SendMessageW(window_.control(IDC_ORDER), CB_GETCURSEL, 0, 0));
}

void HangupController::set_running_picture(int picture) {
  running_picture_ = picture;
  if (picture < 0) ShowWindow(window_.control(IDC_IMGBOX), SW_HIDE);
  InvalidateRect(window_.control(IDC_IMGBOX), nullptr, TRUE);
  window_.refresh_side_button(IDC_BTN_DO_GUAJI);
}

void HangupController::draw_imgbox(const DRAWITEMSTRUCT& d) const {
  RECT r = d.rcItem;
  FillRect(d.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (running_picture_ < 0) return;
  const COLORREF accent = running_picture_ == 1 ? RGB(46, 125, 50) : RGB(31, 78, 121);
  GdiHandle brush{CreateSolidBrush(accent)};
  HGDIOBJ old = SelectObject(d.hDC, brush.get());
  HGDIOBJ old_pen = SelectObject(d.hDC, GetStockObject(NULL_PEN));
  const int cx = (r.left + r.right) / 2, cy = r.top + (r.bottom - r.top) * 2 / 5;
  const int rad = std::min(r.right - r.left, r.bottom - r.top) / 4;
  Ellipse(d.hDC, cx - rad, cy - rad, cx + rad, cy + rad);
  SelectObject(d.hDC, GetStockObject(WHITE_BRUSH));
  // A play triangle inside the disc.
  POINT tri[3] = {{cx - rad / 3, cy - rad / 2}, {cx - rad / 3, cy + rad / 2}, {cx + rad / 2, cy}};
  Polygon(d.hDC, tri, 3);
  SelectObject(d.hDC, old_pen);
  SelectObject(d.hDC, old);
  const wchar_t* label = running_picture_ == 1   ? L"挂机中 · 通用模式"
                         : running_picture_ == 2 ? L"挂机中 · 编程模式"
                                                 : L"挂机中";
  RECT t = r;
  t.top = cy + rad + 4;
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, accent);
  DrawTextW(d.hDC, label, -1, &t, DT_CENTER | DT_TOP | DT_SINGLELINE);
}

}  // namespace sk
