#pragma once
// How the main window presents itself: living in the tray (the icon's events, the menu SLMENU, hiding
// when minimised), always on top, and the web site.
#include <windows.h>

namespace sk {

class MainWindow;

class WindowPresentation {
 public:
  explicit WindowPresentation(MainWindow& shell) : shell_(shell) {}

  void set_up_tray();  // start-up: add the icon, sweep, route its events here
  void on_tray_event(int code);
  bool on_menu(int id);  // SLMENU's commands
  void minimized();      // the window went to the tray
  void show_or_hide();
  void open_web_site();

 private:
  void popup_menu();
  MainWindow& shell_;
};

}  // namespace sk
