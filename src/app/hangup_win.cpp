#include "app/hangup_win.h"

#include <algorithm>

#include "app/controls.h"
#include "app/main_window_win.h"
#include "app/shell_texts.h"
#include "support/handle_win.h"
#include "support/sound.h"

namespace sk {

bool HangupController::running() const {
  return IsDlgButtonChecked(GetParent(shell_.control(IDC_ONLINE)), IDC_ONLINE) == BST_CHECKED;
}

// The button, the hotkey and the tray menu all end here.
void HangupController::toggle() {
  if (shell_.exiting()) return;
  // Arming the process guard arrives with the run guards.
  if (running()) {
    stop_all();
    return;
  }
  HWND page = GetParent(shell_.control(IDC_ONLINE));
  const bool generic = IsDlgButtonChecked(page, IDC_MODE_GENERIC) == BST_CHECKED;
  const bool program = IsDlgButtonChecked(page, IDC_MODE_PROGRAM) == BST_CHECKED;
  // Script plans arrive with the scheduler: until then programming mode plays the action list.
  const bool empty = program && shell_.action_list().count() == 0;
  // The run starts before the window shows it: redraws and the sound cost milliseconds the first
  // row must not wait for. Nothing of this is visible in between.
  // The one-minute start delay arrives with the run guards.
  if (generic) runner_.start_generic_run();
  if (program && !empty) runner_.start_programming_run(playback::texts::Origin::Toggle);
  ShowWindow(shell_.control(IDC_IMGBOX), SW_SHOW);
  CheckDlgButton(page, IDC_ONLINE, BST_CHECKED);
  shell_.set_text(IDC_BUTTON_GUAJI, playback::texts::running_caption(shell_.hotkeys().name(RunnerHotkeys::Hangup)));
  set_running_picture(0);
  // While it runs, its key stops it whatever modifiers are held.
  shell_.hotkeys().set_running(RunnerHotkeys::Hangup, true);
  if (generic) {
    sound::play(sound::Effect::HangupStart);
    set_running_picture(1);
  }
  if (!program) return;
  if (empty) {
    shell_.show_page(6);
    shell_.set_topmost(false);
    shell_.tray().show_balloon(playback::texts::kNoticeTitle, playback::texts::kEmptyActionList,
                               TrayIcon::Balloon::Warning);
    return;
  }
  sound::play(sound::Effect::HangupStart);
  set_running_picture(2);
}

void HangupController::stop_all() {
  shell_.ui().call([this] {
    // 1.-2. Guard and plan timers.
    KillTimer(shell_.hwnd(), IDT_GUARD);
    KillTimer(shell_.hwnd(), IDT_PLAN);
    // 3.-4. Playback mark and button.
    CheckDlgButton(GetParent(shell_.control(IDC_ONLINE)), IDC_ONLINE, BST_UNCHECKED);
    shell_.set_text(IDC_BUTTON_GUAJI, texts::guaji_caption(shell_.hotkeys().name(RunnerHotkeys::Hangup)));
    shell_.hotkeys().set_running(RunnerHotkeys::Hangup, false);
    // 5. Idle pictures.
    set_running_picture(-1);
    // 6.
    sound::play(sound::Effect::HangupStop);
    // 7. Both runs end now: no input of theirs follows, held keys are released; their threads end
    // on their own.
    runner_.stop();
    // 8. Action list column back to its idle title.
    shell_.action_list().set_column_title(1, texts::kColumnNote);
    // 9.
    shell_.log().replace(texts::kStopAllLine);
  });
}

void HangupController::order_changed() {
  order_ = static_cast<int>(SendMessageW(shell_.control(IDC_ORDER), CB_GETCURSEL, 0, 0));
}

void HangupController::set_running_picture(int picture) {
  running_picture_ = picture;
  if (picture < 0) ShowWindow(shell_.control(IDC_IMGBOX), SW_HIDE);
  InvalidateRect(shell_.control(IDC_IMGBOX), nullptr, TRUE);
  shell_.refresh_side_button(IDC_BTN_DO_GUAJI);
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
