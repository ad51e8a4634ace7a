#pragma once
// A report-style list view whose rows are text cells, read and written in UTF-8.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

// Full-row selection, grid lines and these columns (title, width in pixels).
void add_columns(HWND list, std::initializer_list<std::pair<std::string_view, int>> columns);

class ReportList {
 public:
  ReportList() = default;
  explicit ReportList(HWND list) : list_(list) {}
  HWND hwnd() const { return list_; }

  int count() const;
  std::string cell(int row, int column) const;  // "" outside the list
  void set_cell(int row, int column, std::string_view text);
  int append(const std::vector<std::string>& cells);  // the new row's index, -1 on failure
  void erase(int row);
  void clear();
  int selected() const;  // -1: none
  // Selects the row (and only it) and scrolls it into view.
  void select(int row);
  void set_column_width(int column, int width);

 private:
  HWND list_ = nullptr;
};

// The same over a list view made with LVS_OWNERDATA: the rows live here and the list asks for what it
// shows (LVN_GETDISPINFOW, handed to on_notify). Filling it with thousands of rows is one message,
// where Wine's list view takes most of a millisecond for each item inserted.
class VirtualReportList {
 public:
  VirtualReportList() = default;
  explicit VirtualReportList(HWND list) : list_(list) {}
  void attach(HWND list) {  // the view, made after the rows
    list_ = list;
    counted();
  }
  HWND hwnd() const { return list_; }

  int count() const { return static_cast<int>(rows_.size()); }
  std::string cell(int row, int column) const;  // "" outside the list
  void set_cell(int row, int column, std::string_view text);
  void append(std::vector<std::string> cells);
  void append_rows(std::vector<std::vector<std::string>> rows);
  void erase(int row);
  void clear();
  int selected() const { return ReportList(list_).selected(); }
  void select(int row) { ReportList(list_).select(row); }
  void set_column_width(int column, int width) { ReportList(list_).set_column_width(column, width); }
  bool on_notify(const NMHDR& n);  // true for this list's LVN_GETDISPINFOW

 private:
  void counted();  // the list view learns the row count
  HWND list_ = nullptr;
  std::vector<std::vector<std::string>> rows_;
  std::wstring shown_;  // the text last handed to the list view
};

}  // namespace sk
