/*
 * Loads the notice file's values before a window exists, then drives the label that shows them.
 * The indicator reads them through a pointer, so the object it was built with must outlive it.
 * start() has to run first, since it stores the handles the timer and colour code use. A tick that
 * changes the colour only records it and invalidates the label; label_colours() applies it on
 * repaint.
 */
#include "app/notices_win.h"

#include "ui/controls.h"
#include "app/notice_fetch.h"
#include "net/texts.h"
#include "support/text.h"
#include "support/wide_win.h"

namespace sk {

void fetch_notices_at_start(ProgramValues& values, const settings::Store& settings, net::WebClient& web) {
  const NoticeFetch fetch = notice_fetch(settings, values);
  values.notices = net::fetch_notices(web, fetch.address, fetch.agent_line, fetch.local_copy, fetch.key,
                                      fetch.fallbacks);
  values.notice_sync = values.notices.loaded ? 1 : 0;
  // Cut as every text from the service is before a box shows it, so the box fits the screen.
  if (!values.notices.notify.empty())
    MessageBoxW(nullptr, widen(cut_for_box(values.notices.notify)).c_str(), widen(net::texts::kBroadcastTitle).c_str(),
                MB_ICONINFORMATION | MB_SETFOREGROUND);
}

void NoticeIndicator::start() {
  window_ = shell_.hwnd();
  label_ = shell_.control(IDC_WELCOME_MSG);
  blinking_ = net::label_blinks(*notices_);
  if (blinking_) SetTimer(window_, IDT_BLINK, 1000, nullptr);
}

void NoticeIndicator::stop_for_exit() {
  if (blinking_) KillTimer(window_, IDT_BLINK);
  blinking_ = false;
}

bool NoticeIndicator::on_main_message(UINT msg, WPARAM wp, LPARAM) {
  if (msg != WM_TIMER || wp != IDT_BLINK) return false;
  on_tick();
  return true;
}

// The colour follows the clock's second, not a count of ticks: second 7 is red, second 8 black. A
// late tick cannot put the blink out of step, and two ticks within one second repaint once at
// most.
void NoticeIndicator::on_tick() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const bool red = now.wSecond % 2 == 1;
  if (red == red_) return;
  red_ = red;
  InvalidateRect(label_, nullptr, TRUE);
}

void NoticeIndicator::on_first_activation() {
  if (notices_ && !notices_->welcome_msg.empty()) SetWindowTextW(label_, widen(notices_->welcome_msg).c_str());
}

void NoticeIndicator::on_click(Launcher& launcher) const {
  // Only a web page: whatever else the service names must never start a program here.
  if (notices_ && net::is_web_address(notices_->welcome_msg_url)) launcher.open(notices_->welcome_msg_url);
}

HBRUSH NoticeIndicator::label_colours(HWND control, HDC dc) const {
  if (!label_ || control != label_) return nullptr;
  SetTextColor(dc, red_ ? RGB(255, 0, 0) : RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  // A system brush belongs to Windows and must not be deleted.
  return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace sk
