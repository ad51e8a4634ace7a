#pragma once
// The window tools as the main window opens them: the external window control window (按钮10) and
// the mouse-move action dialog with its pointer tools (picker, readout, magnifier).
#include <windows.h>

#include <functional>
#include <string_view>

#include "script/script_file.h"

namespace sk::tools {

// What the window tools need of the main window.
struct Shell {
  HWND owner = nullptr;                          // the main window
  std::function<void(std::string_view)> log;     // append to the status log
  std::function<void()> drop_topmost;            // switch the main window's always-on-top off
};

// 按钮10: the external window control window, modal, owned by the main window.
void show_window_control(const Shell& shell);

// The mouse-move action dialog: not modal, no owner, stays open after a submit; each submit hands its
// row to `place` (on the UI thread). Several may be open at once.
void open_mouse_move_dialog(const Shell& shell, std::function<void(script::Row)> place);

// Closes every open mouse-move dialog (their timers, mouse capture and device contexts go with them),
// for the exit sequence: after it no dialog can call its `place` any more.
void close_mouse_move_dialogs();

}  // namespace sk::tools
