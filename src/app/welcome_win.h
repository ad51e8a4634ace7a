#pragma once
// The welcome window: a picture the notice names, in the screen's lower right corner; a double-click
// on it opens the notice's page. Not modal; owned by the main window, so it goes with it.
#include <windows.h>

#include <string>

#include "app/launcher_win.h"
#include "net/http.h"
#include "support/handle_win.h"
#include "ui/feature_win.h"

namespace sk {

class WelcomeWindow final : public ui::Feature {
 public:
  WelcomeWindow() = default;
  ~WelcomeWindow();
  WelcomeWindow(const WelcomeWindow&) = delete;
  WelcomeWindow& operator=(const WelcomeWindow&) = delete;

  // Fetches the picture on the calling (UI) thread, bounded by the client's time-outs; a picture
  // that does not decode leaves the window empty.
  void open(HWND owner, net::WebClient& web, const std::string& picture, std::string page, Launcher& launcher);
  void close();
  void close_windows() override { close(); }
  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
  HWND hwnd_ = nullptr;
  GdiHandle bitmap_;
  std::string page_;
  Launcher* launcher_ = nullptr;
};

}  // namespace sk
