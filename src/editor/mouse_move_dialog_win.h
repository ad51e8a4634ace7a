#pragma once
// The mouse-move action dialog "鼠标移动动作 - 霜岭编程" with the window tools' pointer tools (picker,
// readout, magnifier).
#include <functional>

#include "editor/action_dialogs.h"
#include "script/script_file.h"
#include "tools/window_tools_win.h"

namespace sk::editor {

// The mouse-move action dialog: not modal, no owner, stays open after a submit; it opens showing
// `fields` and each submit hands its row to `place` (on the UI thread). Several may be open at once.
void open_mouse_move_dialog(const tools::Shell& shell, MouseMoveFields fields, std::function<void(script::Row)> place);

// Closes every open mouse-move dialog (their timers, mouse capture and device contexts go with them),
// for the exit sequence: after it no dialog can call its `place` any more.
void close_mouse_move_dialogs();

}  // namespace sk::editor
