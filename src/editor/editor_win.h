#pragma once
// The script editor on Windows: the programming page's action buttons, the add and modify choosers,
// the mouse-click, key and combination dialogs (and the mouse-move dialog with its pointer tools), quick
// edit, the save dialog and the script viewer. The rules are in the portable editor files; this is
// the wiring.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "editor/action_dialogs.h"
#include "editor/action_list.h"
#include "ui/window_win.h"
#include "ui/feature_win.h"

namespace sk {

class ActionList;
class ScriptLibrary;

class ScriptEditor final : public ui::Feature {
 public:
  // What the editor works on and what it asks of the rest of the program.
  struct Shell {
    ui::Window& window;
    ActionList& rows;
    ScriptLibrary& library;
    std::filesystem::path program_dir;
    std::function<void()> open_recorder;
  };

  explicit ScriptEditor(Shell shell) : shell_(std::move(shell)), window_(shell_.window) {}
  ~ScriptEditor();
  ScriptEditor(const ScriptEditor&) = delete;
  ScriptEditor& operator=(const ScriptEditor&) = delete;

  // The programming page's controls; true when handled.
  bool on_command(int id, int code);
  bool on_notify(const NMHDR& n);
  // The open editor dialogs, so the main loop lets them handle their own dialog keys.
  bool is_editor_dialog(HWND window) const;
  // Its dialogs and the mouse-move dialogs close: no row can be placed after this.
  void close_windows() override;

 private:
  friend struct EditorDialogAccess;
  void open_chooser(editor::EditMode mode);
  void open_dialog(editor::ActionDialog dialog, const editor::EditState& state,
                   std::optional<editor::RowFields> first = std::nullopt);
  void place(script::Row row, const editor::EditState& state);
  void quick_edit();
  void save_dialog();
  void viewer();
  void forget(HWND dialog);

  Shell shell_;
  ui::Window& window_;
  std::vector<HWND> dialogs_;  // open editor dialogs (not modal)
};

}  // namespace sk
