/*
 * Keeps the script's rows and shows them in a virtual list view, which stores no text and asks for
 * each cell through on_notify(). An edit changes the rows through the history under rows_lock_,
 * then reports a flipped modified state, and then tells the control what changed. The lock is
 * released before messages are sent or callbacks run, since those can lead back into methods that
 * take it. A window subclass adds key commands and row dragging, and a drop is applied through
 * splice().
 */
#include "editor/action_list_win.h"

#include <windowsx.h>

#include "support/wide_win.h"

namespace sk {
namespace {

// The id and the procedure together identify the subclass, so attach() and the removal in
// WM_NCDESTROY must use the same value.
constexpr UINT_PTR kKeySubclassId = 0x534B414C;

// Only the bits in `mask` change, and row -1 stands for every row.
void set_state(HWND list, int row, UINT state, UINT mask) {
  LVITEMW item{};
  item.stateMask = mask;
  item.state = state;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Clears `mask` on every row. Row -1 makes the list view visit every row of an owner-data list (about
// a second for a million rows, and a run shows its row every 100 ms), so a few selected rows are
// cleared one by one.
void clear_state(HWND list, UINT mask) {
  if (SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) > 64) {
    set_state(list, -1, 0, mask);
    return;
  }
  // The search begins after `from`, so -1 includes row 0, and clearing row i does not disturb the
  // step to the next one. The answer -1 ends the walk.
  auto next = [list](int from, UINT which) {
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(from), which));
  };
  for (int i = -1; (i = next(i, LVNI_SELECTED)) >= 0;) set_state(list, i, 0, mask);
  // The focused row need not be selected, so the walk can miss it; its focus bit is cleared
  // separately, and only if the mask asks for it.
  if (const int focus = next(-1, LVNI_FOCUSED); focus >= 0 && (mask & LVIS_FOCUSED)) set_state(list, focus, 0, LVIS_FOCUSED);
}

// The selection the list view leaves when it deletes row `at` (selections stay on their rows): the
// row's own goes, the ones below move up.
editor::Selection without_row(editor::Selection s, size_t at) {
  // Deleting row 5 from rows {2, 5, 7} with focus 5 leaves {2, 6} and focus -1: 5 is erased first,
  // then 7 moves up.
  std::erase(s.rows, at);
  for (size_t& r : s.rows)
    if (r > at) --r;
  if (s.focus >= 0 && static_cast<size_t>(s.focus) == at) s.focus = -1;
  else if (s.focus > 0 && static_cast<size_t>(s.focus) > at) --s.focus;
  return s;
}

}  // namespace

void ActionList::attach(HWND list) {
  list_ = list;
  // The subclass holds the raw `this`, so the ActionList must stay at its address as long as the
  // window lives.
  SetWindowSubclass(list_, &ActionList::key_proc, kKeySubclassId, reinterpret_cast<DWORD_PTR>(this));
  // Rows loaded before the list was made.
  if (!rows_.empty()) SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL);
}

LRESULT CALLBACK ActionList::key_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<ActionList*>(data);
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (msg) {
    case WM_GETDLGCODE:
      if (self->dragging_) return DLGC_WANTALLKEYS;  // Esc ends the drag, not the dialog
      break;
    case WM_KEYDOWN:
      if (self->dragging_ && wp == VK_ESCAPE) {
        // Releasing the capture sends WM_CAPTURECHANGED to this procedure, and that case ends the
        // drag.
        ReleaseCapture();
        return 0;
      }
      // A key the handler takes stops here; others go on to the list view for its own navigation.
      if (self->on_key_ && self->on_key_(static_cast<int>(wp), ctrl)) return 0;
      break;
    case WM_CHAR:
      // Ctrl+letters arrive as control characters too; the list would search its rows for them.
      if (ctrl && wp < 0x20) return 0;
      break;
    case WM_LBUTTONUP:
      if (self->dragging_) {
        // The drag is marked as over before ReleaseCapture() sends WM_CAPTURECHANGED back into
        // this procedure.
        self->dragging_ = false;
        ReleaseCapture();
        const POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        // The move goes through splice(), so a drop lands in the history like the other edits.
        self->splice(editor::drop_selected(self->rows_, self->selection(), self->drop_row(at)));
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      self->dragging_ = false;  // Esc, another window: the drag ends with nothing moved
      break;
    case WM_NCDESTROY:
      // The subclass must be gone before the window is, but the message still goes on to the list
      // view's own procedure below, which needs it for its cleanup.
      RemoveWindowSubclass(hwnd, &ActionList::key_proc, kKeySubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

// Replaces `remove` rows at `at` with `inserted`: a zero `remove` inserts, an empty `inserted`
// deletes. The control is not touched, so each caller must follow with its own count, selection or
// redraw messages.
bool ActionList::apply(size_t at, size_t remove, std::vector<script::Row> inserted, editor::Selection before,
                       editor::Selection after) {
  bool done = false;
  {
    std::lock_guard lock(rows_lock_);
    done = history_.apply(rows_, at, remove, std::move(inserted), std::move(before), std::move(after));
  }
  // Called after the lock's block has ended, because the callback may ask for count() or action(),
  // which take the lock.
  tell_modified();
  return done;
}

bool ActionList::apply_in_group(size_t at, size_t remove, std::vector<script::Row> inserted, editor::Selection after) {
  bool done = false;
  {
    std::lock_guard lock(rows_lock_);
    // group_ holds the history's change number after the group's last edit. While the two are
    // equal nothing else has happened since, and this edit joins that step; otherwise apply()
    // starts a new one.
    done = group_ == history_.changes()
               ? history_.apply_joined(rows_, at, remove, std::move(inserted), std::move(after))
               : history_.apply(rows_, at, remove, std::move(inserted), after, after);
    if (done) group_ = history_.changes();  // nothing changed: the group has no step yet
  }
  tell_modified();
  return done;
}

void ActionList::tell_modified() {
  // Reports flips only: of three edits to a saved list, the first calls back and the next two find
  // the state already shown.
  if (modified() == shown_modified_) return;
  shown_modified_ = !shown_modified_;
  if (on_modified_) on_modified_(shown_modified_);
}

void ActionList::mark_saved() {
  history_.mark_saved();
  tell_modified();
}

void ActionList::clear_in_group() {
  apply_in_group(0, count(), {}, {});
  // A virtual list learns its length from this message, not from rows_.
  SendMessageW(list_, LVM_SETITEMCOUNT, 0, LVSICF_NOSCROLL);
  InvalidateRect(list_, nullptr, TRUE);
}

void ActionList::append_in_group(std::vector<script::Row> rows) {
  // Also keeps rows_.size() - 1 below from wrapping around when the list is empty.
  if (rows.empty()) return;
  apply_in_group(count(), 0, std::move(rows), selection());
  SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  SendMessageW(list_, LVM_ENSUREVISIBLE, rows_.size() - 1, FALSE);
  InvalidateRect(list_, nullptr, FALSE);
}

void ActionList::set_rows(std::vector<script::Row> rows) {
  // Taken before the lock, since selection() sends messages to the control.
  const editor::Selection before = selection();
  {
    std::lock_guard lock(rows_lock_);
    // The load goes through the history like an edit and is marked saved before tell_modified()
    // looks, so the callback never sees the state in between.
    history_.apply(rows_, 0, rows_.size(), std::move(rows), before, {});
    history_.mark_saved();
  }
  tell_modified();  // once: the rows are the file's
  SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL);
  InvalidateRect(list_, nullptr, TRUE);
}

void ActionList::clear() {
  apply(0, count(), {}, selection(), {});
  SendMessageW(list_, LVM_SETITEMCOUNT, 0, LVSICF_NOSCROLL);
  InvalidateRect(list_, nullptr, TRUE);
}

void ActionList::insert(size_t index, script::Row row) {
  // An index past the end appends: 9 in a list of four rows becomes 4.
  if (index > count()) index = count();
  const editor::Selection before = selection();
  std::vector<script::Row> one;
  one.push_back(std::move(row));
  // The same selection is recorded for before and after; its indexes are not shifted for a row
  // inserted above them.
  apply(index, 0, std::move(one), before, before);
  SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  InvalidateRect(list_, nullptr, FALSE);
}

void ActionList::append(std::vector<script::Row> rows) {
  if (rows.empty()) return;
  const editor::Selection before = selection();
  apply(count(), 0, std::move(rows), before, before);
  SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  SendMessageW(list_, LVM_ENSUREVISIBLE, rows_.size() - 1, FALSE);
  InvalidateRect(list_, nullptr, FALSE);
}

void ActionList::replace(size_t index, script::Row row) {
  // Unlike in insert(), an index past the end is ignored, not clamped.
  if (index >= count()) return;
  const editor::Selection before = selection();
  std::vector<script::Row> one;
  one.push_back(std::move(row));
  apply(index, 1, std::move(one), before, before);
  // The row count is unchanged, so repainting this one row is enough.
  SendMessageW(list_, LVM_REDRAWITEMS, index, index);
}

void ActionList::erase(size_t index) {
  if (index >= count()) return;
  const editor::Selection before = selection();
  // Records in the history the selection that the control works out for itself on LVM_DELETEITEM
  // below.
  apply(index, 1, {}, before, without_row(before, index));
  // A virtual list takes a deleted item this way: its count and selection follow.
  SendMessageW(list_, LVM_DELETEITEM, index, 0);
  InvalidateRect(list_, nullptr, FALSE);
}

void ActionList::splice(editor::Splice s) {
  if (s.empty()) return;
  // Copied because apply() takes its selection by value and the control needs it again afterwards.
  const editor::Selection after = s.after;
  if (!apply(s.at, s.remove_count, std::move(s.inserted), selection(), after)) return;
  SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL);
  // The count must be set first, since the selection may name rows that exist only after the
  // change.
  set_selection(after);
  InvalidateRect(list_, nullptr, FALSE);
}

bool ActionList::undo() { return step(false); }
bool ActionList::redo() { return step(true); }

bool ActionList::step(bool forward) {
  std::optional<editor::Selection> s;
  {
    std::lock_guard lock(rows_lock_);
    // The history changes rows_ in place and returns the selection to show, or nothing when there
    // is no step that way.
    s = forward ? history_.redo(rows_) : history_.undo(rows_);
  }
  if (!s) return false;
  tell_modified();
  SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL);
  set_selection(*s);
  InvalidateRect(list_, nullptr, FALSE);
  return true;
}

size_t ActionList::count() const {
  std::lock_guard lock(rows_lock_);
  return rows_.size();
}

std::string ActionList::action(size_t i) const {
  std::lock_guard lock(rows_lock_);
  // The text is copied under the lock, so it stays valid when the rows change later. An index past
  // the end gives an empty string.
  return i < rows_.size() ? rows_[i].action : std::string();
}

int ActionList::selected() const {
  // With several selected, the one the user went to last (the focused one) is "the" selected row.
  const auto focus = static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  if (focus >= 0 && (SendMessageW(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(focus), LVIS_SELECTED) & LVIS_SELECTED))
    return focus;
  // With no focused row that is also selected, this is the first selected row, or -1 for none.
  return static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// `row` must be a real index: the list view would take -1 as every row.
void ActionList::select(int row) {
  clear_state(list_, LVIS_SELECTED);  // the list takes several: this one alone
  set_state(list_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

editor::Selection ActionList::selection() const {
  editor::Selection s;
  // Needed before attach(): a message to a null window returns 0, which the loop below would take
  // for row 0 again and again.
  if (!list_) return s;
  for (int i = -1; (i = static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
    s.rows.push_back(static_cast<size_t>(i));
  s.focus = static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  return s;
}

void ActionList::set_selection(const editor::Selection& s) {
  clear_state(list_, LVIS_SELECTED | LVIS_FOCUSED);
  for (size_t r : s.rows)
    if (r < rows_.size()) set_state(list_, static_cast<int>(r), LVIS_SELECTED, LVIS_SELECTED);
  // Scrolls to the focused row, else to the first selected one: focus -1 with rows {4, 9} shows
  // row 4.
  const int shown = s.focus >= 0 ? s.focus : s.rows.empty() ? -1 : static_cast<int>(s.rows.front());
  if (s.focus >= 0 && static_cast<size_t>(s.focus) < rows_.size()) set_state(list_, s.focus, LVIS_FOCUSED, LVIS_FOCUSED);
  if (shown >= 0 && static_cast<size_t>(shown) < rows_.size())
    SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(shown), FALSE);
}

void ActionList::begin_drag() {
  if (selected() < 0) return;
  dragging_ = true;
  // With the capture, the button's release reaches key_proc() even outside the list, and the drop
  // is made there.
  SetCapture(list_);
}

// Gives the index the dragged rows go in front of, from 0 to count().
size_t ActionList::drop_row(POINT at) const {
  LVHITTESTINFO hit{};
  hit.pt = at;
  const auto item = static_cast<int>(SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (item < 0) {
    // Above the first visible row (the header): before it; anywhere else outside the rows: the end.
    const auto top = static_cast<int>(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0));
    // LVM_GETITEMRECT reads which rectangle is wanted from the `left` member, hence the initial
    // value.
    RECT first{LVIR_BOUNDS};
    if (count() > 0 && SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(top), reinterpret_cast<LPARAM>(&first)) &&
        at.y < first.top)
      return static_cast<size_t>(top);
    return count();
  }
  // For row 3 between y 40 and 60 the middle is 50: y 49 gives 3, y 50 gives 4.
  RECT r{LVIR_BOUNDS};
  SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
  // The lower half of a row drops below it.
  return static_cast<size_t>(item) + (at.y >= (r.top + r.bottom) / 2 ? 1 : 0);
}

void ActionList::select_all() { set_state(list_, -1, LVIS_SELECTED, LVIS_SELECTED); }

void ActionList::set_column_title(int column, std::string_view title) {
  // LVCOLUMNW takes a writable pointer, so the wide title is a named string that lives through the
  // call.
  std::wstring w = widen(title);
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT;
  c.pszText = w.data();
  SendMessageW(list_, LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
}

bool ActionList::on_notify(NMHDR* n) {
  if (n->hwndFrom != list_ || n->code != LVN_GETDISPINFOW) return false;
  auto* d = reinterpret_cast<NMLVDISPINFOW*>(n);
  // A row index past the end leaves the item without text, so a request made before the control
  // has its new count reads nothing outside rows_.
  if ((d->item.mask & LVIF_TEXT) && d->item.iItem >= 0 && static_cast<size_t>(d->item.iItem) < rows_.size()) {
    const script::Row& r = rows_[static_cast<size_t>(d->item.iItem)];
    cell_ = widen(d->item.iSubItem == 0 ? r.action : r.description);
    // Copies into the control's own buffer and cuts a longer text to cchTextMax characters,
    // terminator included.
    lstrcpynW(d->item.pszText, cell_.c_str(), d->item.cchTextMax);
  }
  return true;
}

}  // namespace sk
