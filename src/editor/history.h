#pragma once
// Undo and redo for the action list. Every change to the list is one splice: at `at`, `remove_count`
// rows are taken out and `inserted` rows put in (a move covers the span of the rows it moves). The
// history keeps, for each step, only the rows the splice took out of the list, so a cleared list of
// 100,000 rows is one step holding those rows once. Nothing here touches a window.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "script/script_file.h"

namespace sk::editor {

// The list view's selected rows (sorted, unique) and its focused row (-1: none).
struct Selection {
  std::vector<size_t> rows;
  int focus = -1;
  bool operator==(const Selection&) const = default;
};

// One edit of the list and the selection to show after it, as the row operations below compute it.
struct Splice {
  size_t at = 0;
  size_t remove_count = 0;
  std::vector<script::Row> inserted;
  Selection after;
  bool empty() const { return remove_count == 0 && inserted.empty(); }
};

class History {
 public:
  // What a held row costs beyond its texts' bytes: the Row itself and its two string buffers' headers.
  static constexpr size_t kRowOverhead = sizeof(script::Row);

  explicit History(size_t max_steps = 200, size_t max_bytes = size_t{64} << 20);

  // Performs the splice on `rows` and records it, dropping the redo tail. `at` and `remove_count` are
  // clamped to the list. A splice that removes and inserts nothing changes nothing and records nothing
  // (false). When the steps held exceed max_steps or max_bytes the oldest go, never the newest.
  bool apply(std::vector<script::Row>& rows, size_t at, size_t remove_count, std::vector<script::Row> inserted,
             Selection before, Selection after);
  bool apply(std::vector<script::Row>& rows, Splice splice, Selection before);
  // The same edit made part of the newest step, when nothing was undone since it and the edit lies
  // within the rows that step put in the list: one undo then takes back both (a recording's rows
  // arrive in batches). Otherwise a step of its own, with `after` as its selection before and after.
  bool apply_joined(std::vector<script::Row>& rows, size_t at, size_t remove_count,
                    std::vector<script::Row> inserted, Selection after);
  // Counts the edits, undos and redos: two equal readings mean the history did not move between them.
  size_t changes() const { return changes_; }

  // Reverts / repeats one step on `rows` and returns the selection to show then; nothing when there is
  // no step to undo / redo. `rows` must be the list the steps were applied to.
  std::optional<Selection> undo(std::vector<script::Row>& rows);
  std::optional<Selection> redo(std::vector<script::Row>& rows);
  bool can_undo() const { return position_ > 0; }
  bool can_redo() const { return position_ < steps_.size(); }

  // Forgets every step; the list as it stands counts as saved (a script was just loaded).
  void clear();

  // The list as it stands is what the file holds.
  void mark_saved();
  // The list is not at the saved position: an edit since, or an undo past it. Stays true once the
  // saved position left the history (its step dropped, or its branch replaced by a new edit).
  bool modified() const;

  size_t step_count() const { return steps_.size(); }
  // The bytes the steps hold, counted as the budget counts them.
  size_t bytes() const { return bytes_; }

 private:
  struct Step {
    size_t at = 0;
    size_t in_list = 0;              // rows of this step now in the list, from `at`
    std::vector<script::Row> other;  // the rows the list would hold there instead
    Selection before;
    Selection after;
    size_t bytes = 0;
  };
  static size_t step_bytes(const Step& step);
  void swap_step(std::vector<script::Row>& rows, Step& step);
  void drop_oldest();

  size_t max_steps_;
  size_t max_bytes_;
  std::deque<Step> steps_;
  size_t position_ = 0;  // steps applied; the redo tail starts here
  size_t dropped_ = 0;   // steps dropped from the front since the last clear()
  std::optional<size_t> saved_ = 0;  // dropped_ + position_ at the save; nothing once unreachable
  size_t bytes_ = 0;
  size_t changes_ = 0;
};

// The row operations of the list page, as splices over (rows, selection) that change neither. The
// selection's indices past the list are ignored. Each returns an empty splice, with the selection as
// given, when it has nothing to do; otherwise `after` selects the rows it affected.

// Removes the selected rows (one splice over the span from the first to the last). The row that now
// stands where the first removed row stood is selected and focused, or the new last row, or none.
Splice delete_selected(const std::vector<script::Row>& rows, const Selection& selection);

// Copies of the selected rows, in list order, go right after the last selected row. The copies are
// selected; the focus goes to the copy of the focused row, or to the first copy.
Splice duplicate_selected(const std::vector<script::Row>& rows, const Selection& selection);

enum class Direction { Up, Down };
// Every selected row swaps places with its neighbour above (Up) or below (Down), so a block moves as
// one and the row it passes lands on its other side. Nothing when a selected row is at that edge. The
// moved rows stay selected and the focus follows its row.
Splice move_selected(const std::vector<script::Row>& rows, const Selection& selection, Direction direction);

// A drag and drop: the selected rows, in list order, go to stand right before row `before` as it is
// now (== the row count: at the end), the rows between closing up. Nothing when that leaves every
// row where it was. The moved rows stay selected; the focus follows its row.
Splice drop_selected(const std::vector<script::Row>& rows, const Selection& selection, size_t before);

// The pasted rows go after the focused row when rows are selected (after the last selected row when
// the focus names no row), else at the end. They are selected and the first of them is focused.
Splice paste_rows(const std::vector<script::Row>& rows, const Selection& selection,
                  std::vector<script::Row> pasted);

}  // namespace sk::editor
