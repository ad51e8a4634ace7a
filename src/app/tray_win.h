#pragma once
// The notification-area icon: added at start-up, removed at exit, and the balloon tips other parts show.
#include <windows.h>
#include <shellapi.h>

#include <string_view>

namespace sk {

class TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = 11685;
  static constexpr UINT kIconId = 1;
  enum class Balloon { None = 0, Information = 1, Warning = 2, Error = 3 };

  TrayIcon();
  ~TrayIcon() { remove(); }
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Fails when the window does not exist. The tip is cut to its field.
  bool add(HWND window, HICON icon, std::string_view tip);
  void remove();
  // Time-out 0 means 3000 ms; title and text are cut to their fields.
  void show_balloon(std::string_view title, std::string_view text, Balloon kind, UINT timeout_ms = 0);
  bool added() const { return added_; }
  UINT taskbar_created_message() const { return taskbar_created_; }

 private:
  NOTIFYICONDATAW data_{};
  bool added_ = false;
  UINT taskbar_created_ = 0;
};

}  // namespace sk
