#pragma once
// `超级列表框1`: the script in memory. A virtual list view over a vector of rows, so 100,000 rows load
// and scroll without 200,000 item texts held by the control.
#include <windows.h>
#include <commctrl.h>

#include <mutex>
#include <string>
#include <vector>

#include "script/script_file.h"

namespace sk {

class ActionList {
 public:
  void attach(HWND list) { list_ = list; }
  HWND hwnd() const { return list_; }

  void set_rows(std::vector<script::Row> rows);
  void clear() { set_rows({}); }
  // Row edits, UI thread, under the lock the playback thread reads through: a run sees a row either
  // before or after an edit, never half of one. The selection stays on its index.
  void insert(size_t index, script::Row row);  // index == count appends
  void replace(size_t index, script::Row row);
  void erase(size_t index);
  void append(std::vector<script::Row> rows);  // one redraw for the batch
  // Any thread: the rows are replaced only on the UI thread, under the lock these two take.
  size_t count() const;
  std::string action(size_t i) const;  // column 0 of row i; "" when there is no such row
  // UI thread only.
  const script::Row& row(size_t i) const { return rows_[i]; }
  const std::vector<script::Row>& rows() const { return rows_; }
  int selected() const;  // -1 when no row is selected
  void select(int row);  // scrolled into view and made the selected row
  void set_column_title(int column, std::string_view title);

  // Answers the list view's request for a cell's text; true when handled.
  bool on_notify(NMHDR* n);

 private:
  HWND list_ = nullptr;
  mutable std::mutex rows_lock_;
  std::vector<script::Row> rows_;
  std::wstring cell_;  // the text handed to the list view stays valid until the next request
};

}  // namespace sk
