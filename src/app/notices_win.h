#pragma once
// The notice file's Windows side: the start-up fetch with its broadcast box, and the main window's
// notice indicator (the `星期三` label and its blink timer `时钟_秒级跳动`).
#include <windows.h>

#include "app/launcher_win.h"
#include "app/program_values.h"
#include "ui/settings.h"
#include "net/http.h"
#include "net/notices.h"
#include "ui/feature_win.h"
#include "ui/window_win.h"

namespace sk {

// Start-up step 5, before any window exists: fetches the notice file (no request without a service
// base), keeps its values and the sync flag in `values`, and shows a broadcast once.
void fetch_notices_at_start(ProgramValues& values, const settings::Store& settings, net::WebClient& web);

// The message label `星期三`: the notice's welcome text once the window is first activated, a page
// behind a click, and a blink on `时钟_秒级跳动` while the notice asks for one.
class NoticeIndicator final : public ui::Feature {
 public:
  NoticeIndicator(ui::Window& window, const net::Notices& notices) : shell_(window), notices_(&notices) {}
  // Starts the blink when the notice asks for it.
  void start() override;
  void stop_for_exit() override;  // no more ticks
  bool on_main_message(UINT msg, WPARAM wp, LPARAM lp) override;
  void on_tick();
  void on_first_activation();
  // The label's page, opened through the launcher like every page the program opens.
  void on_click(Launcher& launcher) const;
  // WM_CTLCOLORSTATIC for the label: its text colour now; nullptr for any other control.
  HBRUSH label_colours(HWND control, HDC dc) const;

 private:
  ui::Window& shell_;
  HWND window_ = nullptr;
  HWND label_ = nullptr;
  const net::Notices* notices_;
  bool blinking_ = false;
  bool red_ = false;
};

}  // namespace sk
