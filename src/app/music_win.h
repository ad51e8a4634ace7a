#pragma once
// The music window: the system's web-browser control filling a window of its own, showing the
// notice's music page when the window is first activated. Where the control cannot be had (no ATL
// host, no browser engine), the page opens in the default browser instead. Owned by the main window,
// so it goes with it.
#include <windows.h>

#include <string>

#include "app/launcher_win.h"
#include "ui/feature_win.h"

namespace sk {

class MusicWindow final : public ui::Feature {
 public:
  MusicWindow() = default;
  ~MusicWindow();
  MusicWindow(const MusicWindow&) = delete;
  MusicWindow& operator=(const MusicWindow&) = delete;

  // Brings an open window to the front; otherwise opens one for `page` (only web addresses are shown).
  void open(HWND owner, std::string page, Launcher& launcher);
  void close();
  void close_windows() override { close(); }
  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
  void first_activation();
  void fit_browser() const;
  HWND hwnd_ = nullptr;
  HWND browser_ = nullptr;
  bool shown_ = false;
  std::string page_;
  Launcher* launcher_ = nullptr;
};

}  // namespace sk
