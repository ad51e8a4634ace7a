#pragma once
// "相对窗口" in the mouse dialogs: the window picker's pick turned into a window target, and the
// controls that show it.
#include <windows.h>

#include <optional>
#include <string_view>

#include "editor/action_dialogs.h"
#include "tools/window_picker_win.h"

namespace sk::editor {

struct WindowPick {
  WindowTarget target;  // on, with the class and title of the picked window's top-level window
  int x = 0, y = 0;     // the pointer in that window's client pixels
};

// The pick a window picker just wrote into its handle box (the pointer is still where it was
// released); nothing for a handle that names no window.
std::optional<WindowPick> pick_from_handle(std::string_view handle_text);

// Fills the coordinate boxes and the name box from a pick, and checks the option box.
void show_pick(HWND dlg, const WindowPick& pick, int x_box, int y_box, int name_box, int option_box);

// The click dialog's window controls ("相对窗口", "后台点击", the picker, the window's name, X and Y).
class ClickWindowControls {
 public:
  void attach(HWND dlg, const MouseClickFields& first);
  bool on_command(int id, int code);  // a pick
  // The fields' window target and point as the controls show them.
  MouseClickFields read(MouseClickFields fields) const;

 private:
  HWND dlg_ = nullptr;
  tools::WindowPicker picker_;
  WindowTarget window_;
};

}  // namespace sk::editor
