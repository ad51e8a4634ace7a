#pragma once
// Editing the action list: the edit mode and insert position the choosers set, where a submitted row
// lands, and the page buttons' refusals. The list's rows are plain (action line, description) pairs;
// nothing here touches a window.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "script/script_file.h"

namespace sk::editor {

enum class EditMode { Add, Change };          // set by opening the add / modify chooser
enum class InsertPosition { End, Next };      // set by the add chooser's buttons; read in Add mode only

// Set by the chooser that opens an editor dialog; the dialog keeps its own copy and reads it at each
// submit, so a chooser opened later (even one cancelled) changes no dialog already open.
struct EditState {
  EditMode mode = EditMode::Add;
  InsertPosition position = InsertPosition::End;

  void add_chooser_opened() { mode = EditMode::Add; }
  void modify_chooser_opened() { mode = EditMode::Change; }
  // An add chooser button was pressed: "插入选中行后面" (单选框2) checked or not.
  void add_button_pressed(bool after_selected_checked) {
    position = after_selected_checked ? InsertPosition::Next : InsertPosition::End;
  }
};

// Where a submitted row goes.
struct Placement {
  enum class What {
    Insert,   // a new row at `index` (== row count: appended); the selection does not move
    Replace,  // columns 0 and 1 of row `index` are overwritten
    Nothing,  // Change mode with no selected row
  };
  What what = What::Nothing;
  size_t index = 0;
  bool operator==(const Placement&) const = default;
};

// The rule every editor dialog's submit follows, with `selected` read at submit time (-1: none).
// Add: after the selected row when the position is Next and a row is selected, else at the end.
// Change: over the selected row. A selection past the last row counts as none.
Placement place_row(const EditState& state, int selected, size_t row_count);

// The same applied to rows held in memory; false when nothing changed.
bool place_row(std::vector<script::Row>& rows, const EditState& state, int selected, script::Row row);

// Deletes the selected row; false when `selected` names no row.
bool delete_row(std::vector<script::Row>& rows, int selected);

// The page buttons' checks: the message box to show instead of acting, or nothing to go ahead.
// "修改动作" (warning icon) and "删除动作" (information icon) need a selected row; "生成霜岭脚本"
// needs a row (warning icon; the box is owned by the main window). "清空动作" has no check.
std::optional<script::Message> modify_refusal(int selected);
std::optional<script::Message> delete_refusal(int selected);
std::optional<script::Message> save_refusal(size_t row_count);

// The editor dialogs both choosers open, in button order 按钮x1 ... 按钮x5.
enum class ActionDialog { MouseMove, MouseClick, Key, Combo, Screen };

struct ChooserButton {
  ActionDialog dialog;
  std::string_view add_caption;     // in the add chooser
  std::string_view modify_caption;  // in the modify chooser
};

inline constexpr std::array<ChooserButton, 5> kChooserButtons = {{
    {ActionDialog::MouseMove, "添加鼠标移动", "->鼠标移动"},
    {ActionDialog::MouseClick, "添加鼠标点击", "->鼠标点击"},
    {ActionDialog::Key, "添加键盘按键", "->键盘按键"},
    {ActionDialog::Combo, "添加组合按键", "->组合按键"},
    {ActionDialog::Screen, "添加屏幕条件", "->屏幕条件"},
}};

}  // namespace sk::editor
