#pragma once
// The script editor on Windows: the programming page's action buttons, the add and modify choosers,
// the mouse-click, key and combination dialogs (the mouse-move dialog is the window tools'), quick
// edit, the save dialog and the script viewer. The rules are in the portable editor files; this is
// the wiring.
#include <windows.h>

#include <memory>
#include <vector>

#include "editor/action_list.h"

namespace sk {

class MainWindow;

class ScriptEditor {
 public:
  explicit ScriptEditor(MainWindow& shell) : shell_(shell) {}
  ~ScriptEditor();
  ScriptEditor(const ScriptEditor&) = delete;
  ScriptEditor& operator=(const ScriptEditor&) = delete;

  // The programming page's controls; true when handled.
  bool on_command(int id, int code);
  bool on_notify(const NMHDR& n);
  // The open editor dialogs, so the main loop lets them handle their own dialog keys.
  bool is_editor_dialog(HWND window) const;
  void close_dialogs();  // exit

 private:
  friend struct EditorDialogAccess;
  void open_chooser(editor::EditMode mode);
  void open_dialog(editor::ActionDialog dialog, const editor::EditState& state);
  void place(script::Row row, const editor::EditState& state);
  void quick_edit();
  void save_dialog();
  void viewer();
  void forget(HWND dialog);

  MainWindow& shell_;
  std::vector<HWND> dialogs_;  // open editor dialogs (not modal)
};

}  // namespace sk
