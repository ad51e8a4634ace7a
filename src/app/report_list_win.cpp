/*
 * Wraps a report-style list view so that callers can work with rows and cells of UTF-8 text. Text
 * is widened on the way in and narrowed on the way out, while rows and selection live in the
 * control, so each query asks it afresh. Rows and columns count from 0, and -1 stands for no row.
 */
#include "app/report_list_win.h"

#include <commctrl.h>

#include <algorithm>

#include "support/wide_win.h"

namespace sk {

void add_columns(HWND list, std::initializer_list<std::pair<std::string_view, int>> columns) {
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  int i = 0;
  for (const auto& [title, width] : columns) {
    // The structure takes a pointer to writable text, so the widened title needs a named buffer
    // that lives through the message.
    std::wstring w = widen(title);
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = w.data();
    c.cx = width;
    SendMessageW(list, LVM_INSERTCOLUMNW, i++, reinterpret_cast<LPARAM>(&c));
  }
}

int ReportList::count() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }

std::string ReportList::cell(int row, int column) const {
  if (row < 0 || row >= count()) return {};
  // The call gives back how much it copied; a cut text means the buffer was too small.
  for (size_t size = 256;; size *= 4) {
    std::wstring w(size, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = w.data();
    item.cchTextMax = static_cast<int>(size);
    const auto n = static_cast<size_t>(SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                                    reinterpret_cast<LPARAM>(&item)));
    // The count leaves out the terminating zero, so 255 characters in a buffer of 256 may be a cut
    // text and are read again with 1024. Growth ends at 1048576 units, where a longer text is
    // returned cut.
    if (n + 1 < size || size >= (1u << 20)) {
      w.resize(std::min(n, size));
      return narrow(w);
    }
  }
}

void ReportList::set_cell(int row, int column, std::string_view text) {
  std::wstring w = widen(text);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = w.data();
  SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int ReportList::append(const std::vector<std::string>& cells) {
  std::wstring first = widen(cells.empty() ? std::string_view() : std::string_view(cells[0]));
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = count();
  item.pszText = first.data();
  const int row = static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  // Without a row there is nothing for the other cells to go into, so they are skipped.
  if (row < 0) return -1;
  for (size_t c = 1; c < cells.size(); ++c) set_cell(row, static_cast<int>(c), cells[c]);
  return row;
}

void ReportList::append_rows(const std::vector<std::vector<std::string>>& rows) {
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  // Announces the final total, old rows plus new, so the control can allocate once instead of
  // growing at each insertion.
  SendMessageW(list_, LVM_SETITEMCOUNT, static_cast<WPARAM>(count()) + rows.size(), LVSICF_NOINVALIDATEALL);
  for (const auto& cells : rows) append(cells);
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_, nullptr, TRUE);
}

void ReportList::erase(int row) { SendMessageW(list_, LVM_DELETEITEM, static_cast<WPARAM>(row), 0); }

void ReportList::clear() { SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0); }

int ReportList::selected() const {
  // Searching from -1 includes the first row; with several rows selected the topmost is returned,
  // with none -1.
  return static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ReportList::select(int row) {
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Row -1 addresses all rows: the mask with a zero state clears the old selection and focus
  // before the new row is set.
  SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void ReportList::set_column_width(int column, int width) {
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
}

}  // namespace sk
