#pragma once
// `超级列表框1`: the script in memory. A virtual list view over a vector of rows, so 100,000 rows load
// and scroll without 200,000 item texts held by the control. Every change is a step of the edit
// history, so each can be undone, and the history knows whether the rows still match their file.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "editor/history.h"
#include "script/script_file.h"

namespace sk {

class ActionList {
 public:
  void attach(HWND list);
  HWND hwnd() const { return list_; }
  // Keys pressed in the list go here first (virtual-key code; Ctrl held or not); true: handled.
  void on_key(std::function<bool(int vk, bool ctrl)> handler) { on_key_ = std::move(handler); }

  // A script read from its file: one step of the history, after which the rows count as saved.
  void set_rows(std::vector<script::Row> rows);
  void clear();
  // Row edits, UI thread, under the lock the playback thread reads through: a run sees a row either
  // before or after an edit, never half of one. The selection stays on its index.
  void insert(size_t index, script::Row row);  // index == count appends
  void replace(size_t index, script::Row row);
  void erase(size_t index);
  void append(std::vector<script::Row> rows);  // one redraw for the batch
  // An edit of the list operations (delete, duplicate, move, paste): its rows and its selection.
  void splice(editor::Splice s);
  bool undo();
  bool redo();
  bool can_undo() const { return history_.can_undo(); }
  bool can_redo() const { return history_.can_redo(); }
  void mark_saved();  // the rows are what the file holds now
  bool modified() const { return history_.modified(); }
  // Called on the UI thread whenever modified() turns.
  void on_modified(std::function<void(bool)> listener) { on_modified_ = std::move(listener); }
  // A recording begins: its clear and the rows it appends until the next group are one undo step, as
  // long as nothing else changes the list in between.
  void begin_group() { group_ = kNoGroupEdit; }
  void clear_in_group();
  void append_in_group(std::vector<script::Row> rows);

  // Any thread: the rows are replaced only on the UI thread, under the lock these two take.
  size_t count() const;
  std::string action(size_t i) const;  // column 0 of row i; "" when there is no such row
  // UI thread only.
  const script::Row& row(size_t i) const { return rows_[i]; }
  const std::vector<script::Row>& rows() const { return rows_; }
  int selected() const;  // the focused row when selected, else the first selected; -1: none
  void select(int row);  // scrolled into view and made the one selected row
  editor::Selection selection() const;
  void set_selection(const editor::Selection& s);
  void select_all();
  // A drag of the selected rows began (LVN_BEGINDRAG): they move where the button is released.
  void begin_drag();
  void set_column_title(int column, std::string_view title);

  // Answers the list view's request for a cell's text; true when handled.
  bool on_notify(NMHDR* n);

 private:
  bool step(bool forward);  // undo or redo
  static LRESULT CALLBACK key_proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  // Records the splice; the caller updates the control.
  bool apply(size_t at, size_t remove, std::vector<script::Row> inserted, editor::Selection before,
             editor::Selection after);
  // The same joined to the group's step when the group made the newest change.
  bool apply_in_group(size_t at, size_t remove, std::vector<script::Row> inserted, editor::Selection after);
  void tell_modified();

  HWND list_ = nullptr;
  mutable std::mutex rows_lock_;
  std::vector<script::Row> rows_;
  editor::History history_;
  // The row the dragged rows go before, from a point in the list's client area.
  size_t drop_row(POINT at) const;

  std::function<bool(int, bool)> on_key_;
  std::function<void(bool)> on_modified_;
  bool shown_modified_ = false;
  static constexpr size_t kNoGroupEdit = static_cast<size_t>(-1);
  size_t group_ = kNoGroupEdit;  // the history's change count after the group's last edit
  bool dragging_ = false;
  std::wstring cell_;  // the text handed to the list view stays valid until the next request
};

}  // namespace sk
