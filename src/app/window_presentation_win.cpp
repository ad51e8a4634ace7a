#include "app/window_presentation_win.h"

#include <string>

#include "app/main_window_win.h"
#include "app/presentation.h"
#include "app/shell_texts.h"
#include "support/handle_win.h"
#include "support/wide_win.h"

namespace sk {

void WindowPresentation::set_up_tray() {
  TrayIcon& tray = shell_.tray();
  tray.add(shell_.hwnd(), {}, kTitle);
  tray.sweep(false);
  tray.route_events([this](int code) { on_tray_event(code); });
}

void WindowPresentation::on_tray_event(int code) {
  if (shell_.exiting()) return;
  switch (presentation::tray_action(code)) {
    case presentation::TrayAction::ShowOrHide: show_or_hide(); break;
    case presentation::TrayAction::PopupMenu: popup_menu(); break;
    case presentation::TrayAction::AddAgain: {
      // The shell restarted: the icon comes back with the window's icon and the title.
      TrayIcon& tray = shell_.tray();
      tray.add(shell_.hwnd(), {}, kTitle);
      tray.sweep(false);
      break;
    }
    case presentation::TrayAction::None: break;
  }
}

void WindowPresentation::show_or_hide() {
  HWND w = shell_.hwnd();
  if (IsWindowVisible(w)) {
    ShowWindow(w, SW_HIDE);
    return;
  }
  ShowWindow(w, SW_SHOW);
  ShowWindow(w, SW_RESTORE);
  SetForegroundWindow(w);
}

void WindowPresentation::minimized() {
  shell_.tray().sweep(false);
  const presentation::Balloon b = presentation::hidden_to_tray_balloon(kTitle);
  shell_.tray().show_balloon(b.title, b.text, static_cast<TrayIcon::Balloon>(b.kind), b.timeout_ms);
  ShowWindow(shell_.hwnd(), SW_HIDE);
}

void WindowPresentation::open_web_site() { shell_.launcher().open(shell_.settings().text(settings::Key::WebSite)); }

// SLMENU at the pointer: the toggles show which runner runs, the desktops which one is current.
void WindowPresentation::popup_menu() {
  MenuHandle menu{CreatePopupMenu()};
  HMENU current_sub = nullptr;
  std::string_view current_name;
  const presentation::RunnerStates runners{shell_.hangup().running(), shell_.clicker().running(),
                                           shell_.presser().running()};
  const auto desktop_captions = shell_.desktop_captions();
  for (const presentation::MenuEntry& e : presentation::kTrayMenu) {
    HMENU into = menu.get();
    if (!e.submenu.empty()) {
      if (e.submenu != current_name) {
        current_sub = CreatePopupMenu();
        current_name = e.submenu;
        AppendMenuW(menu.get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(current_sub),
                    widen(e.submenu).c_str());
      }
      into = current_sub;
    }
    if (e.separator()) {
      AppendMenuW(into, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::string caption(e.caption);
    UINT flags = MF_STRING;
    if (e.action == presentation::MenuAction::SwitchDesktop) {
      if (desktop_captions) caption = (*desktop_captions)[static_cast<size_t>(e.desktop - 1)];
      else flags |= MF_GRAYED;
    }
    if (presentation::menu_checked(e, runners)) flags |= MF_CHECKED;
    AppendMenuW(into, flags, static_cast<UINT_PTR>(e.id), widen(caption).c_str());
  }
  POINT at{};
  GetCursorPos(&at);
  // The menu closes when the user clicks elsewhere only while our window is in the foreground.
  SetForegroundWindow(shell_.hwnd());
  TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON, at.x, at.y, 0, shell_.hwnd(), nullptr);
  PostMessageW(shell_.hwnd(), WM_NULL, 0, 0);
}

bool WindowPresentation::on_menu(int id) {
  const presentation::MenuEntry* e = presentation::menu_entry(id);
  if (!e) return false;
  switch (e->action) {
    case presentation::MenuAction::ToggleHangup: shell_.hangup().toggle(); break;
    case presentation::MenuAction::ToggleClick: shell_.clicker().toggle(); break;
    case presentation::MenuAction::TogglePress: shell_.presser().toggle(); break;
    case presentation::MenuAction::SwitchDesktop: shell_.switch_desktop(e->desktop); break;
    case presentation::MenuAction::WebSite: open_web_site(); break;
    case presentation::MenuAction::ShowOrHide: show_or_hide(); break;
    case presentation::MenuAction::Exit: shell_.exit_program(); break;
  }
  return true;
}

}  // namespace sk
