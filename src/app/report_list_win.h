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
  // Many rows at once: room for all is made first and the list is drawn once, when all are in.
  void append_rows(const std::vector<std::vector<std::string>>& rows);
  void erase(int row);
  void clear();
  int selected() const;  // -1: none
  // Selects the row (and only it) and scrolls it into view.
  void select(int row);
  void set_column_width(int column, int width);

 private:
  HWND list_ = nullptr;
};

}  // namespace sk
