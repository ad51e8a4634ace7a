#pragma once
// The window tools as the main window opens them: the external window control window (按钮10).
#include <windows.h>

#include <functional>
#include <string_view>

#include "ui/window_win.h"

namespace sk::tools {

// What the window tools (and the pointer tools of the mouse-move dialog) need of the main window.
struct Shell {
  HWND owner = nullptr;                          // the main window
  std::function<void(std::string_view)> log;     // append to the status log
  std::function<void()> drop_topmost;            // switch the main window's always-on-top off
};

// The main window's owner handle, status log and always-on-top switch.
Shell shell_of(ui::Window& window);

// 按钮10: the external window control window, modal, owned by the main window.
void show_window_control(const Shell& shell);

}  // namespace sk::tools
