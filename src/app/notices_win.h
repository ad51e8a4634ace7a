#pragma once
// The notice file's Windows side: the start-up fetch with its broadcast box, and the main window's
// notice indicator (the `星期三` label and its blink timer `时钟_秒级跳动`).
#include <windows.h>

#include "app/launcher_win.h"
#include "app/program_values.h"
#include "app/settings.h"
#include "net/http.h"
#include "net/notices.h"

namespace sk {

// Start-up step 5, before any window exists: fetches the notice file (no request without a service
// base), keeps its values and the sync flag in `values`, and shows a broadcast once.
void fetch_notices_at_start(ProgramValues& values, const settings::Store& settings, net::WebClient& web);

// The message label `星期三`: the notice's welcome text once the window is first activated, a page
// behind a click, and a blink on `时钟_秒级跳动` while the notice asks for one.
class NoticeIndicator {
 public:
  // Creation step 16: starts the blink when the notice asks for it.
  void start(HWND window, HWND label, const net::Notices& notices);
  void stop();  // exit: no more ticks
  void on_tick();
  void on_first_activation();
  // The label's page, opened through the launcher like every page the program opens.
  void on_click(Launcher& launcher) const;
  // WM_CTLCOLORSTATIC for the label: its text colour now; nullptr for any other control.
  HBRUSH label_colours(HWND control, HDC dc) const;

 private:
  HWND window_ = nullptr;
  HWND label_ = nullptr;
  const net::Notices* notices_ = nullptr;
  bool blinking_ = false;
  bool red_ = false;
};

}  // namespace sk
