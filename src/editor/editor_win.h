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
    std::function<bool()> playing;                         // a hang-up run is on
    std::function<void(int row)> play_from;                // its first pass begins at the row
    std::function<void(std::vector<int> rows)> play_once;  // these rows once, then it ends
  };

  explicit ScriptEditor(Shell shell) : shell_(std::move(shell)), window_(shell_.window) {}
  ~ScriptEditor();
  ScriptEditor(const ScriptEditor&) = delete;
  ScriptEditor& operator=(const ScriptEditor&) = delete;

  // The action list's keys go to the editor.
  void attach() override;
  // The programming page's controls; true when handled.
  bool on_command(int id, int code);
  bool on_notify(const NMHDR& n);
  // The open editor dialogs, so the main loop lets them handle their own dialog keys.
  bool is_editor_dialog(HWND window) const;
  // Before the rows are replaced: when they differ from their file, asks whether to save them first.
  // True when the caller may go on (nothing to lose, "否", or "是" and saved); false keeps all as is.
  // An empty list holds nothing to lose.
  bool may_drop_rows(HWND owner = nullptr);  // owner: the question's window (the main window)
  // Its dialogs and the mouse-move dialogs close: no row can be placed after this.
  void close_windows() override;

 private:
  friend struct EditorDialogAccess;
  void open_chooser(editor::EditMode mode);
  void open_dialog(editor::ActionDialog dialog, const editor::EditState& state,
                   std::optional<editor::RowFields> first = std::nullopt);
  void place(script::Row row, const editor::EditState& state);
  void quick_edit();
  bool save_dialog();  // true when the rows were saved
  void viewer();
  void forget(HWND dialog);
  // The action list's own commands (its keys and its right-click menu).
  enum class ListCommand { Undo = 1, Redo, Cut, Copy, Paste, Duplicate, Delete, MoveUp, MoveDown, SelectAll, PlayFrom, PlayOnce };
  bool on_list_key(int vk, bool ctrl);
  void list_menu();
  void run(ListCommand command);
  void delete_selected_rows();
  void copy_selected_rows() const;
  void paste_rows();

  Shell shell_;
  ui::Window& window_;
  std::vector<HWND> dialogs_;  // open editor dialogs (not modal)
};

}  // namespace sk
