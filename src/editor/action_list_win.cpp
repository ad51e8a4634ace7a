#include "editor/action_list_win.h"

#include "support/wide_win.h"

namespace sk {

void ActionList::set_rows(std::vector<script::Row> rows) {
  {
    std::lock_guard lock(rows_lock_);
    rows_.swap(rows);
  }  // the old rows are freed outside the lock
  SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL);
  InvalidateRect(list_, nullptr, TRUE);
}

void ActionList::insert(size_t index, script::Row row) {
  {
    std::lock_guard lock(rows_lock_);
    if (index > rows_.size()) index = rows_.size();
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(index), std::move(row));
  }
  SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  InvalidateRect(list_, nullptr, FALSE);
}

void ActionList::append(std::vector<script::Row> rows) {
  if (rows.empty()) return;
  {
    std::lock_guard lock(rows_lock_);
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  }
  SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  SendMessageW(list_, LVM_ENSUREVISIBLE, rows_.size() - 1, FALSE);
  InvalidateRect(list_, nullptr, FALSE);
}

void ActionList::replace(size_t index, script::Row row) {
  {
    std::lock_guard lock(rows_lock_);
    if (index >= rows_.size()) return;
    rows_[index] = std::move(row);
  }
  SendMessageW(list_, LVM_REDRAWITEMS, index, index);
}

void ActionList::erase(size_t index) {
  {
    std::lock_guard lock(rows_lock_);
    if (index >= rows_.size()) return;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // A virtual list takes a deleted item this way: its count and selection follow.
  SendMessageW(list_, LVM_DELETEITEM, index, 0);
  InvalidateRect(list_, nullptr, FALSE);
}

size_t ActionList::count() const {
  std::lock_guard lock(rows_lock_);
  return rows_.size();
}

std::string ActionList::action(size_t i) const {
  std::lock_guard lock(rows_lock_);
  return i < rows_.size() ? rows_[i].action : std::string();
}

int ActionList::selected() const {
  return static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ActionList::select(int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void ActionList::set_column_title(int column, std::string_view title) {
  std::wstring w = widen(title);
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT;
  c.pszText = w.data();
  SendMessageW(list_, LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
}

bool ActionList::on_notify(NMHDR* n) {
  if (n->hwndFrom != list_ || n->code != LVN_GETDISPINFOW) return false;
  auto* d = reinterpret_cast<NMLVDISPINFOW*>(n);
  if ((d->item.mask & LVIF_TEXT) && d->item.iItem >= 0 && static_cast<size_t>(d->item.iItem) < rows_.size()) {
    const script::Row& r = rows_[static_cast<size_t>(d->item.iItem)];
    cell_ = widen(d->item.iSubItem == 0 ? r.action : r.description);
    lstrcpynW(d->item.pszText, cell_.c_str(), d->item.cchTextMax);
  }
  return true;
}

}  // namespace sk
