/*
 * Drives report-style list views through window messages. ReportList leaves the texts in the
 * control and reads them back cell by cell. VirtualReportList holds them in rows_ and tells the
 * control only how many rows there are; the control asks for texts as it needs them, and on_notify
 * answers from rows_. The parent window therefore has to pass its notifications on, and a change
 * to rows_ is followed by a message or repaint that brings the control up to date.
 */
#include "ui/report_list_win.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

#include "support/wide_win.h"

namespace sk {

void add_columns(HWND list, std::initializer_list<std::pair<std::string_view, int>> columns) {
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  int i = 0;
  for (const auto& [title, width] : columns) {
    // A writable copy, since pszText is not const; it has to outlive the SendMessageW call.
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
    // A text of 255 characters fills the first buffer, so n + 1 equals 256 and it looks the same
    // as a cut one; it is read again with 1024. At 1,048,576 the loop ends with whatever fitted.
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
  if (row < 0) return -1;
  // Uses the index the control returned, not the one asked for, because a sorting list may place
  // the row elsewhere.
  for (size_t c = 1; c < cells.size(); ++c) set_cell(row, static_cast<int>(c), cells[c]);
  return row;
}

void ReportList::erase(int row) { SendMessageW(list_, LVM_DELETEITEM, static_cast<WPARAM>(row), 0); }

void ReportList::clear() { SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0); }

int ReportList::selected() const {
  // Starting from -1 searches from the first row; the result is -1 when nothing is selected.
  return static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ReportList::select(int row) {
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Item -1 means all items, so earlier selections are cleared before the one row is set.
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

std::string VirtualReportList::cell(int row, int column) const {
  if (row < 0 || row >= count() || column < 0) return {};
  const auto& cells = rows_[static_cast<size_t>(row)];
  // A row may hold fewer cells than the list has columns; the missing ones read as empty.
  return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : std::string();
}

void VirtualReportList::set_cell(int row, int column, std::string_view text) {
  if (row < 0 || row >= count() || column < 0) return;
  auto& cells = rows_[static_cast<size_t>(row)];
  // Writing column 4 of a row with two cells makes it five long, with columns 2 and 3 empty.
  if (static_cast<size_t>(column) >= cells.size()) cells.resize(static_cast<size_t>(column) + 1);
  cells[static_cast<size_t>(column)] = text;
  SendMessageW(list_, LVM_REDRAWITEMS, static_cast<WPARAM>(row), row);
}

void VirtualReportList::append(std::vector<std::string> cells) {
  rows_.push_back(std::move(cells));
  counted();
}

void VirtualReportList::append_rows(std::vector<std::vector<std::string>> rows) {
  // Moves the strings over and updates the control once for the whole batch.
  rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  counted();
}

void VirtualReportList::erase(int row) {
  if (row < 0 || row >= count()) return;
  // The row goes from rows_ first, so a text request made during the deletion already sees the new
  // order.
  rows_.erase(rows_.begin() + row);
  // A virtual list takes a deleted item this way: its count and selection follow.
  SendMessageW(list_, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
  InvalidateRect(list_, nullptr, FALSE);
}

void VirtualReportList::clear() {
  rows_.clear();
  SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
  counted();
}

void VirtualReportList::counted() {
  // The flags keep the scroll position and hold back the control's own repaint; the InvalidateRect
  // below asks for one without erasing the background.
  SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  InvalidateRect(list_, nullptr, FALSE);
}

bool VirtualReportList::on_notify(const NMHDR& n) {
  if (n.hwndFrom != list_ || n.code != LVN_GETDISPINFOW) return false;
  // The answer is written into the notification's own structure, hence the cast.
  auto& d = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(n));
  if ((d.item.mask & LVIF_TEXT) && d.item.cchTextMax > 0) {
    shown_ = widen(cell(d.item.iItem, d.item.iSubItem));
    // Copies at most cchTextMax - 1 characters and always terminates, so a longer text is cut in
    // the display only.
    lstrcpynW(d.item.pszText, shown_.c_str(), d.item.cchTextMax);
  }
  return true;
}

}  // namespace sk
