#pragma once
// The notification-area icon: its record, the balloons other parts show, the events routed to the
// shell through the window's procedure, the re-add after a shell restart and the sweep of icons that
// programs which ended left behind.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "app/presentation.h"
#include "support/handle_win.h"

namespace sk {

class TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = presentation::kCallbackMessage;
  static constexpr UINT kIconId = presentation::kIconId;
  enum class Balloon { None = 0, Information = 1, Warning = 2, Error = 3 };
  // The handler's codes besides the mouse messages of the icon (512..518).
  static constexpr int kTaskbarCreated = presentation::kTaskbarCreated;
  static constexpr int kWindowDestroyed = presentation::kWindowDestroyed;
  using Handler = std::function<void(int code)>;

  TrayIcon();
  ~TrayIcon() { remove(); }
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  static HWND find_notify_toolbar();    // Shell_TrayWnd > TrayNotifyWnd > SysPager > ToolbarWindow32
  static HWND find_overflow_toolbar();  // NotifyIconOverflowWindow > ToolbarWindow32

  // Fails when the window does not exist. The icon is made from the icon-file bytes when they are
  // given, else it is the window's small icon. The tip is cut to its field.
  bool add(HWND window, std::span<const uint8_t> icon_file, std::string_view tip);
  void remove();  // also ends the routing
  void set_tip(std::string_view tip);
  // Time-out 0 means 3000 ms; title and text are cut to their fields.
  void show_balloon(std::string_view title, std::string_view text, Balloon kind, UINT timeout_ms = 0);
  void set_icon(std::span<const uint8_t> icon_file);
  // Image `index` of an icon file as an icon; nothing when the bytes hold no such image.
  static IconHandle make_icon(std::span<const uint8_t> icon_file, int index);
  // The window's procedure hands the icon's events, a shell restart and the window's end to the handler.
  bool route_events(Handler handler);
  // Passes the pointer over every icon of a notification toolbar, so those of ended programs go.
  void sweep(bool overflow) const;

  bool added() const { return added_; }
  UINT taskbar_created_message() const { return taskbar_created_; }

 private:
  static LRESULT CALLBACK routed_proc(HWND, UINT, WPARAM, LPARAM);
  void unroute();
  void modify();

  NOTIFYICONDATAW data_{};
  bool added_ = false;
  UINT taskbar_created_ = 0;
  IconHandle own_icon_;  // made from icon-file bytes; the window's own icon is not ours to destroy
  HWND routed_ = nullptr;
  WNDPROC previous_ = nullptr;
  Handler handler_;
};

}  // namespace sk
