/*
 * Keeps an undo and redo history for a list of script rows and works out the row edits that go
 * into it. The row operations at the end change nothing themselves: each returns a splice (where,
 * how many rows go, which come in, what is selected afterwards), and apply carries it out and
 * records it. steps_ is one line of edits with position_ as the cursor: steps below it are in the
 * list, steps from it on are undone. Saved states are numbered dropped_ + position_, so the
 * numbers keep their meaning when old steps are discarded.
 */
#include "editor/history.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace sk::editor {
namespace {

using Rows = std::vector<script::Row>;

std::ptrdiff_t offset(size_t i) { return static_cast<std::ptrdiff_t>(i); }

// Puts `other` in place of rows [at, at + count) and leaves the rows taken out in `other`. Rows are
// moved, never copied; replacing the whole list swaps buffers, so a clear or a load and their undo
// cost no time whatever the row count.
void exchange_span(Rows& rows, size_t at, size_t count, Rows& other) {
  // An example of the general path: with rows A B C D, at 1, count 2 and other X Y Z, B C move
  // out, X Y take their places, Z is inserted at index 3, and the result is A X Y Z D with B C in
  // other.
  if (at == 0 && count == rows.size()) {
    std::swap(rows, other);
    return;
  }
  // The old rows must leave before the next step overwrites their places.
  Rows out(std::make_move_iterator(rows.begin() + offset(at)),
           std::make_move_iterator(rows.begin() + offset(at + count)));
  const size_t common = std::min(count, other.size());
  std::move(other.begin(), other.begin() + offset(common), rows.begin() + offset(at));
  if (other.size() > count) {
    rows.insert(rows.begin() + offset(at + count), std::make_move_iterator(other.begin() + offset(common)),
                std::make_move_iterator(other.end()));
  } else {
    rows.erase(rows.begin() + offset(at + other.size()), rows.begin() + offset(at + count));
  }
  other = std::move(out);
}

// The selected rows that exist, sorted and unique whatever the caller passed.
std::vector<size_t> selected_rows(const Selection& selection, size_t row_count) {
  std::vector<size_t> rows;
  rows.reserve(selection.rows.size());
  for (size_t r : selection.rows) {
    if (r < row_count) rows.push_back(r);
  }
  // Callers take front() and back() as the span's ends and run binary searches, so the order
  // matters.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// A splice that removes and inserts nothing; apply returns false for it and records no step.
Splice nothing(const Selection& selection) { return {0, 0, {}, selection}; }

Selection range_selection(size_t first, size_t count, size_t focus) {
  Selection s;
  s.rows.reserve(count);
  for (size_t i = 0; i < count; ++i) s.rows.push_back(first + i);
  s.focus = static_cast<int>(focus);
  return s;
}

}  // namespace

History::History(size_t max_steps, size_t max_bytes) : max_steps_(max_steps), max_bytes_(max_bytes) {}

// An estimate for the memory limit. It counts the rows the step holds, not those in the list, so
// the figure changes with each undo or redo and must be taken again.
size_t History::step_bytes(const Step& step) {
  size_t n = sizeof(Step) + (step.before.rows.size() + step.after.rows.size()) * sizeof(size_t);
  for (const script::Row& row : step.other) n += kRowOverhead + row.action.size() + row.description.size();
  return n;
}

// Undo and redo are the same exchange: the step's rows go into the list and the list's rows of that
// step go into the step. So a step never holds a copy of rows the list already holds.
void History::swap_step(Rows& rows, Step& step) {
  const size_t at = std::min(step.at, rows.size());
  const size_t count = std::min(step.in_list, rows.size() - at);
  // Read before the exchange, which refills step.other with the rows taken out.
  const size_t incoming = step.other.size();
  exchange_span(rows, at, count, step.other);
  step.in_list = incoming;
  bytes_ -= step.bytes;
  step.bytes = step_bytes(step);
  bytes_ += step.bytes;
}

bool History::apply(Rows& rows, size_t at, size_t remove_count, Rows inserted, Selection before, Selection after) {
  at = std::min(at, rows.size());
  remove_count = std::min(remove_count, rows.size() - at);
  // Leaving here, before the undone steps are dropped, means an empty edit does not cost the user
  // the redo.
  if (remove_count == 0 && inserted.empty()) return false;

  while (steps_.size() > position_) {
    bytes_ -= steps_.back().bytes;
    steps_.pop_back();
  }
  // With five steps done, a save at 5 and two undone, position_ is 3; a new edit makes state 5
  // unreachable, while a save at 3 or below stays valid.
  if (saved_ && *saved_ > dropped_ + position_) saved_.reset();  // the saved state was on the dropped branch

  // The step is built as if undone, with the new rows in `other` and the old ones still in the
  // list, so swap_step performs it just as a redo would. Its bytes start at 0 because nothing has
  // been added to bytes_ for it yet.
  Step step{at, remove_count, std::move(inserted), std::move(before), std::move(after), 0};
  swap_step(rows, step);
  steps_.push_back(std::move(step));
  ++position_;
  ++changes_;
  while (steps_.size() > 1 && (steps_.size() > max_steps_ || bytes_ > max_bytes_)) drop_oldest();
  return true;
}

// Folds an edit into the newest step so that one undo takes back both. This needs no undone steps
// and a range inside the rows that step put in the list; otherwise it becomes a step of its own.
bool History::apply_joined(Rows& rows, size_t at, size_t remove_count, Rows inserted, Selection after) {
  at = std::min(at, rows.size());
  remove_count = std::min(remove_count, rows.size() - at);
  if (remove_count == 0 && inserted.empty()) return false;
  if (position_ == 0 || position_ != steps_.size() || at < steps_.back().at ||
      at + remove_count > steps_.back().at + steps_.back().in_list)
    return apply(rows, at, remove_count, std::move(inserted), after, after);
  Step& step = steps_.back();
  // The rows removed are the step's own: undoing it puts back what it replaced in any case.
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at), rows.begin() + static_cast<std::ptrdiff_t>(at + remove_count));
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(inserted.begin()),
              std::make_move_iterator(inserted.end()));
  // The step must cover exactly its rows now in the list: 3 rows, less 1 removed, plus 2 inserted,
  // gives 4 for undo to take out.
  step.in_list = step.in_list - remove_count + inserted.size();
  step.after = std::move(after);
  bytes_ -= step.bytes;
  step.bytes = step_bytes(step);
  bytes_ += step.bytes;
  if (saved_ && *saved_ == dropped_ + position_) saved_.reset();  // the saved state is gone
  ++changes_;
  return true;
}

bool History::apply(Rows& rows, Splice splice, Selection before) {
  return apply(rows, splice.at, splice.remove_count, std::move(splice.inserted), std::move(before),
               std::move(splice.after));
}

// Called from apply while more than one step is left and the cursor is at the end, so position_
// cannot fall below zero. The newest step is kept even when it alone exceeds max_bytes_.
void History::drop_oldest() {
  bytes_ -= steps_.front().bytes;
  steps_.pop_front();
  ++dropped_;
  --position_;
  // State dropped_ is still reachable by undoing all that is left, so only lower numbers are lost.
  if (saved_ && *saved_ < dropped_) saved_.reset();
}

std::optional<Selection> History::undo(Rows& rows) {
  if (!can_undo()) return std::nullopt;
  // Stepping back first makes position_ the index of the step to undo; redo uses the index and
  // then steps forward.
  Step& step = steps_[--position_];
  swap_step(rows, step);
  // Undo counts as a change too: changes_ only goes up, so it does not return to an old value when
  // the rows do.
  ++changes_;
  return step.before;
}

std::optional<Selection> History::redo(Rows& rows) {
  if (!can_redo()) return std::nullopt;
  Step& step = steps_[position_++];
  swap_step(rows, step);
  ++changes_;
  return step.after;
}

void History::clear() {
  steps_.clear();
  position_ = 0;
  dropped_ = 0;
  // The rows present at a clear count as saved, until the next edit.
  saved_ = 0;
  bytes_ = 0;
  ++changes_;
}

void History::mark_saved() { saved_ = dropped_ + position_; }

bool History::modified() const { return !saved_ || *saved_ != dropped_ + position_; }

// ---- Row operations ------------------------------------------------------------------------------

Splice delete_selected(const Rows& rows, const Selection& selection) {
  // The splice spans first to last selected row, and the unselected rows between are put back.
  // Selecting 1 and 3 of six rows gives at 1, remove_count 3 and row 2 inserted.
  const std::vector<size_t> sel = selected_rows(selection, rows.size());
  if (sel.empty()) return nothing(selection);
  const size_t first = sel.front();
  const size_t last = sel.back();
  Splice s{first, last - first + 1, {}, {}};
  s.inserted.reserve(s.remove_count - sel.size());
  auto next = sel.begin();
  for (size_t i = first; i <= last; ++i) {
    if (next != sel.end() && *next == i) {
      ++next;
    } else {
      s.inserted.push_back(rows[i]);
    }
  }
  const size_t left = rows.size() - sel.size();
  if (left > 0) {
    // The row that moves up into the first gap is selected, or the new last row when the tail was
    // deleted: removing 3 and 4 of five rows selects 2. An emptied list leaves no selection.
    const size_t r = std::min(first, left - 1);
    s.after = {{r}, static_cast<int>(r)};
  }
  return s;
}

Splice duplicate_selected(const Rows& rows, const Selection& selection) {
  const std::vector<size_t> sel = selected_rows(selection, rows.size());
  if (sel.empty()) return nothing(selection);
  const size_t at = sel.back() + 1;
  Splice s{at, 0, {}, {}};
  s.inserted.reserve(sel.size());
  // Focus goes to the copy of the focused row, or to the first copy when that row was not
  // selected.
  size_t focus = at;
  for (size_t i = 0; i < sel.size(); ++i) {
    s.inserted.push_back(rows[sel[i]]);
    if (selection.focus >= 0 && sel[i] == static_cast<size_t>(selection.focus)) focus = at + i;
  }
  s.after = range_selection(at, sel.size(), focus);
  return s;
}

Splice move_selected(const Rows& rows, const Selection& selection, Direction direction) {
  const std::vector<size_t> sel = selected_rows(selection, rows.size());
  const bool up = direction == Direction::Up;
  // One selected row at the edge stops the whole move, so the selection keeps its shape.
  if (sel.empty() || (up ? sel.front() == 0 : sel.back() + 1 == rows.size())) return nothing(selection);

  // The span takes in the one neighbour the selection moves past. Moving 2 and 3 up gives lo 1 and
  // hi 3, and old row 1 ends at index 3.
  const size_t lo = up ? sel.front() - 1 : sel.front();
  const size_t hi = up ? sel.back() : sel.back() + 1;  // inclusive
  Splice s{lo, hi - lo + 1, Rows(rows.begin() + offset(lo), rows.begin() + offset(hi + 1)), {}};
  std::vector<size_t> origin(s.remove_count);  // origin[i]: the list index of the row now at lo + i
  for (size_t i = 0; i < origin.size(); ++i) origin[i] = lo + i;
  // Swapping in selection order (top down going up, bottom up going down) carries a block whole.
  auto swap_with_neighbour = [&](size_t r) {
    // The upper index of the pair to swap, counted from lo.
    const size_t a = up ? r - 1 - lo : r - lo;
    std::swap(s.inserted[a], s.inserted[a + 1]);
    std::swap(origin[a], origin[a + 1]);
  };
  if (up) {
    std::for_each(sel.begin(), sel.end(), swap_with_neighbour);
  } else {
    std::for_each(sel.rbegin(), sel.rend(), swap_with_neighbour);
  }

  s.after.rows.reserve(sel.size());
  for (size_t r : sel) s.after.rows.push_back(up ? r - 1 : r + 1);
  s.after.focus = selection.focus;
  if (selection.focus >= 0) {
    const auto f = static_cast<size_t>(selection.focus);
    // The focused row may be an unselected one that was pushed aside, so its new place is looked
    // up in origin; outside the span it has not moved.
    if (f >= lo && f <= hi) {
      const auto moved_to = std::find(origin.begin(), origin.end(), f) - origin.begin();
      s.after.focus = static_cast<int>(lo + static_cast<size_t>(moved_to));
    }
  }
  return s;
}

// `before` is an index in the list as it stands before the move, and rows.size() means the end.
// Dropping 1 and 3 before 5 gives lo 1, hi 5 and the order 2, 4, 1, 3, so the moved rows land at 3
// and 4.
Splice drop_selected(const Rows& rows, const Selection& selection, size_t before) {
  const std::vector<size_t> sel = selected_rows(selection, rows.size());
  if (sel.empty()) return nothing(selection);
  before = std::min(before, rows.size());
  const size_t lo = std::min(sel.front(), before);
  const size_t hi = std::max(sel.back() + 1, before);  // exclusive
  // The span rebuilt: the unselected rows above the drop point, the moved rows, then the rest.
  std::vector<size_t> order;
  for (size_t r = lo; r < before; ++r)
    if (!std::binary_search(sel.begin(), sel.end(), r)) order.push_back(r);
  const size_t first_moved = lo + order.size();
  order.insert(order.end(), sel.begin(), sel.end());
  for (size_t r = before; r < hi; ++r)
    if (!std::binary_search(sel.begin(), sel.end(), r)) order.push_back(r);
  // Dropping a block on itself or at its own edge, such as rows 2 and 3 before 2, 3 or 4, leaves
  // the order as it was and must not become an undo step.
  bool same = true;
  for (size_t i = 0; i < order.size(); ++i) same = same && order[i] == lo + i;
  if (same) return nothing(selection);

  Splice s{lo, hi - lo, {}, {}};
  s.inserted.reserve(order.size());
  for (size_t r : order) s.inserted.push_back(rows[r]);
  for (size_t i = 0; i < sel.size(); ++i) s.after.rows.push_back(first_moved + i);
  s.after.focus = selection.focus;
  if (selection.focus >= 0) {
    const auto f = static_cast<size_t>(selection.focus);
    if (f >= lo && f < hi) {
      const auto at = std::find(order.begin(), order.end(), f) - order.begin();
      s.after.focus = static_cast<int>(lo + static_cast<size_t>(at));
    }
  }
  return s;
}

Splice paste_rows(const Rows& rows, const Selection& selection, Rows pasted) {
  if (pasted.empty()) return nothing(selection);
  const std::vector<size_t> sel = selected_rows(selection, rows.size());
  // Without a selection the rows go to the end. With one they go below the focused row, even if
  // that row is not itself selected, or below the last selected row when the focus is no valid
  // row.
  size_t at = rows.size();
  if (!sel.empty()) {
    const bool focus_is_row = selection.focus >= 0 && static_cast<size_t>(selection.focus) < rows.size();
    at = focus_is_row ? static_cast<size_t>(selection.focus) + 1 : sel.back() + 1;
  }
  // Taken now because pasted is moved from in the return.
  const size_t count = pasted.size();
  return {at, 0, std::move(pasted), range_selection(at, count, at)};
}

}  // namespace sk::editor
