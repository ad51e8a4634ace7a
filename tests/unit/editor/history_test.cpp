/*
 * Checks the undo history and the row operations that feed it. An operation such as
 * delete_selected leaves the list alone and returns a Splice: a position, how many rows to remove
 * there, the rows to insert and the selection afterwards. History::apply carries it out on the
 * caller's list and records a step; undo and redo change the same list and return the selection to
 * show. The history also drops old steps at its limits and tracks whether the list is the saved
 * one.
 */
#include "editor/history.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace sk::editor {

// Stands outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup,
// which searches sk::editor but not an unnamed namespace inside it.
void PrintTo(const Selection& s, std::ostream* os) {
  *os << "{rows";
  for (size_t r : s.rows) *os << ' ' << r;
  *os << ", focus " << s.focus << '}';
}

namespace {

using Rows = std::vector<script::Row>;

// Rows named by one letter each, so a list reads as "abcde" in a failure message.
Rows rows_of(std::string_view names) {
  // The rows share one action and differ in the description, which is what names() reads back.
  Rows rows;
  for (char c : names) rows.push_back({"s-1,1:100;", std::string(1, c)});
  return rows;
}

std::string names(const Rows& rows) {
  std::string s;
  for (const script::Row& r : rows) s += r.description;
  return s;
}

// A focus of -1 means that no row has it.
Selection sel(std::vector<size_t> rows, int focus) { return {std::move(rows), focus}; }

// ---- The undo stack ------------------------------------------------------------------------------

TEST(History, UndoAndRedoWalkBackAndForthThroughEveryState) {
  Rows rows = rows_of("abcde");
  History history;
  // What the list and the selection should be after each edit; entry 0 is the state before the
  // first one.
  struct State {
    std::string rows;
    Selection selection;
  };
  std::vector<State> states{{names(rows), sel({0}, 0)}};
  // Records the previous state's selection as the one before the edit, even where the operation
  // was given another. The splice is computed from the rows as they stand, before apply changes
  // them. An ASSERT that fails here leaves the lambda, not the test.
  auto edit = [&](Splice splice) {
    ASSERT_TRUE(history.apply(rows, splice, states.back().selection));
    states.push_back({names(rows), splice.after});
  };
  edit(move_selected(rows, sel({0}, 0), Direction::Down));          // bacde
  edit(delete_selected(rows, sel({1, 3}, 1)));                       // bce
  edit(paste_rows(rows, sel({0}, 0), rows_of("xy")));                // bxyce
  edit(duplicate_selected(rows, sel({1, 4}, 4)));                    // bxycexe
  // A splice written out by hand: at row 2 remove 1 row, insert "M", then select row 2.
  edit({2, 1, rows_of("M"), sel({2}, 2)});                           // a modified row: bxMcexe
  edit({0, rows.size(), {}, {}});                                    // cleared
  edit({0, 0, rows_of("pq"), sel({1}, 1)});                          // another script: pq
  ASSERT_EQ(states.back().rows, "pq");

  // Step i leads from state i - 1 to state i, so undoing it must show the rows and the selection
  // of state i - 1; the redo loop below expects those of state i.
  for (size_t i = states.size() - 1; i > 0; --i) {
    const auto shown = history.undo(rows);
    ASSERT_TRUE(shown) << "undo to state " << i - 1;
    EXPECT_EQ(names(rows), states[i - 1].rows);
    EXPECT_EQ(*shown, states[i - 1].selection) << "undo to state " << i - 1;
  }
  EXPECT_FALSE(history.can_undo());
  EXPECT_FALSE(history.undo(rows));
  EXPECT_EQ(rows, rows_of("abcde"));  // actions too, not only the names

  for (size_t i = 1; i < states.size(); ++i) {
    const auto shown = history.redo(rows);
    ASSERT_TRUE(shown) << "redo to state " << i;
    EXPECT_EQ(names(rows), states[i].rows);
    EXPECT_EQ(*shown, states[i].selection) << "redo to state " << i;
  }
  EXPECT_FALSE(history.can_redo());
  EXPECT_FALSE(history.redo(rows));
}

TEST(History, ANewEditDropsTheRedoTail) {
  Rows rows = rows_of("abc");
  History history;
  // The numbers are the position and how many rows to remove there; the new rows and the two
  // selections follow.
  history.apply(rows, 3, 0, rows_of("d"), {}, {});
  history.apply(rows, 4, 0, rows_of("e"), {}, {});
  history.undo(rows);
  history.undo(rows);
  ASSERT_TRUE(history.can_redo());

  // With both inserts undone the list is "abc" again. Removing "a" discards them, which leaves
  // this edit as the one step.
  history.apply(rows, 0, 1, {}, {}, {});
  EXPECT_EQ(names(rows), "bc");
  EXPECT_FALSE(history.can_redo());
  EXPECT_FALSE(history.redo(rows));
  EXPECT_EQ(history.step_count(), 1u);
  history.undo(rows);
  EXPECT_EQ(names(rows), "abc");
  EXPECT_FALSE(history.can_undo());
}

TEST(History, ASpliceThatChangesNothingRecordsNothing) {
  Rows rows = rows_of("abc");
  History history;
  // Removes nothing and inserts nothing. The next call reaches the same result through an
  // operation, since the first row cannot move up.
  EXPECT_FALSE(history.apply(rows, 1, 0, {}, sel({1}, 1), sel({1}, 1)));
  EXPECT_FALSE(history.apply(rows, move_selected(rows, sel({0}, 0), Direction::Up), sel({0}, 0)));
  EXPECT_FALSE(history.apply(rows, 7, 2, {}, {}, {}));  // past the end: clamped to nothing
  EXPECT_FALSE(history.can_undo());
  EXPECT_FALSE(history.modified());
  EXPECT_EQ(names(rows), "abc");
}

TEST(History, SpliceBeyondTheListIsClampedToIt) {
  Rows rows = rows_of("abc");
  History history;
  // Only "c" lies from row 2 on, so asking for 10 removes 1. Undo must put back what was really
  // removed.
  EXPECT_TRUE(history.apply(rows, 2, 10, rows_of("x"), {}, {}));
  EXPECT_EQ(names(rows), "abx");
  EXPECT_TRUE(history.apply(rows, 99, 0, rows_of("y"), {}, {}));
  EXPECT_EQ(names(rows), "abxy");
  history.undo(rows);
  history.undo(rows);
  EXPECT_EQ(names(rows), "abc");
}

TEST(History, StepLimitDropsTheOldestSteps) {
  struct Case {
    size_t max_steps;
    size_t edits;
    size_t undoable;
  } const cases[] = {
      {3, 5, 3},
      {0, 2, 1},  // the newest step is kept whatever the limit
  };
  // Each edit appends one row, so the rows left after undoing show how many steps were dropped: 5
  // edits with a limit of 3 leave 2 rows.
  for (const Case& c : cases) {
    Rows rows;
    History history(c.max_steps);
    for (size_t i = 0; i < c.edits; ++i) history.apply(rows, rows.size(), 0, rows_of("x"), {}, {});
    size_t undone = 0;
    while (history.undo(rows)) ++undone;
    EXPECT_EQ(undone, c.undoable) << "max_steps " << c.max_steps;
    EXPECT_EQ(rows.size(), c.edits - c.undoable) << "max_steps " << c.max_steps;
  }
  History defaults;
  Rows rows;
  for (int i = 0; i < 150; ++i) defaults.apply(rows, 0, 0, rows_of("x"), {}, {});
  // A lower bound, so the default limit may change as long as it keeps at least 100 steps.
  EXPECT_GE(defaults.step_count(), 100u);
}

TEST(History, ByteBudgetDropsOldestStepsButKeepsTheNewest) {
  const std::string big(10'000, 'x');
  Rows rows = {{"s-1,1:1;", big}, {"s-1,1:1;", big}, {"s-1,1:1;", "c"}};
  // Up to 200 steps and 15,000 bytes: room for one removed row of 10,000 characters but not for
  // two.
  History history(200, 15'000);

  history.apply(rows, 0, 1, {}, {}, {});  // one big row held
  history.apply(rows, 0, 1, {}, {}, {});  // two: over budget, so the first step goes
  EXPECT_EQ(history.step_count(), 1u);
  EXPECT_LE(history.bytes(), 15'000u);

  history.apply(rows, 0, 1, {}, {}, {});  // a small step joins the big one
  EXPECT_EQ(history.step_count(), 2u);
  EXPECT_TRUE(rows.empty());
  // Two steps are left, so "c" and the second big row come back; the first big row went with its
  // dropped step.
  history.undo(rows);
  history.undo(rows);
  EXPECT_FALSE(history.can_undo());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].description, big);

  History tiny(200, 1);  // every step is over this budget alone
  Rows one = rows_of("ab");
  tiny.apply(one, 0, 1, {}, {}, {});
  tiny.apply(one, 0, 1, {}, {}, {});
  // The newest step stays although it is over the budget by itself, so the last edit can still be
  // undone: "b" returns, "a" does not.
  EXPECT_EQ(tiny.step_count(), 1u);
  ASSERT_TRUE(tiny.undo(one));
  EXPECT_EQ(names(one), "b");
}

TEST(History, AClearedListIsHeldOnceAndComesBackWhole) {
  Rows rows;
  size_t text = 0;
  for (int i = 0; i < 1000; ++i) {
    rows.push_back({"y-" + std::to_string(i) + ",5:100;", "移动到 " + std::to_string(i)});
    text += rows.back().action.size() + rows.back().description.size();
  }
  const Rows original = rows;
  // The least that holding each row once can cost: its two texts plus a fixed overhead. Staying
  // below twice this shows that a step does not keep a second copy.
  const size_t once = text + rows.size() * History::kRowOverhead;
  History history;
  history.apply(rows, 0, rows.size(), {}, {}, {});
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(history.step_count(), 1u);
  EXPECT_GE(history.bytes(), once);
  EXPECT_LT(history.bytes(), 2 * once);
  history.undo(rows);
  EXPECT_EQ(rows, original);
  history.redo(rows);
  EXPECT_TRUE(rows.empty());
  EXPECT_LT(history.bytes(), 2 * once);  // undo and redo move the rows, they do not gather copies
}

// A recording: the list cleared, then its rows in batches, all taken back by one undo.
TEST(History, JoinedEditsAreOneStepUntilSomethingElseMoves) {
  Rows rows = rows_of("abc");
  History history;
  history.apply(rows, 0, 3, {}, {}, {});
  // Takes a single selection, the one to show afterwards; the joined step keeps the selection from
  // before its first edit.
  history.apply_joined(rows, 0, 0, rows_of("xy"), sel({1}, 1));
  history.apply_joined(rows, 2, 0, rows_of("z"), sel({2}, 2));
  EXPECT_EQ(names(rows), "xyz");
  EXPECT_EQ(history.step_count(), 1u);
  EXPECT_EQ(history.redo(rows), std::nullopt);
  // One undo takes back the clearing and both batches. It returns the first edit's empty
  // selection, while redo returns the last batch's.
  EXPECT_EQ(history.undo(rows), sel({}, -1));
  EXPECT_EQ(names(rows), "abc");
  EXPECT_EQ(history.redo(rows), sel({2}, 2));
  EXPECT_EQ(names(rows), "xyz");

  // After an undo the newest step is not the list's state: a joined edit is a step of its own.
  history.undo(rows);
  history.apply_joined(rows, 3, 0, rows_of("q"), {});
  EXPECT_EQ(names(rows), "abcq");
  EXPECT_EQ(history.step_count(), 1u);  // the undone step went with the redo tail
  // Outside the rows the newest step put there: its own step too.
  history.apply_joined(rows, 0, 1, {}, {});
  EXPECT_EQ(names(rows), "bcq");
  EXPECT_EQ(history.step_count(), 2u);

  // Joining onto the saved state leaves no saved position in the history.
  history.mark_saved();
  // Joining leaves the step count at 2 although the list changes, so changes() is what must
  // differ.
  const size_t before = history.changes();
  history.apply_joined(rows, 0, 0, rows_of("r"), {});
  EXPECT_EQ(names(rows), "rbcq");
  EXPECT_EQ(history.step_count(), 2u);
  EXPECT_NE(history.changes(), before);
  EXPECT_TRUE(history.modified());
  // The newest step now covers removing "a" and inserting "r", so undo goes from "rbcq" straight
  // to "abcq". The saved "bcq" lies inside that step and can no longer be reached.
  history.undo(rows);
  EXPECT_EQ(names(rows), "abcq");
  EXPECT_TRUE(history.modified());
}

TEST(History, SavedPointFollowsUndoAndRedo) {
  Rows rows = rows_of("ab");
  History history;
  // A new history counts its starting list as saved.
  EXPECT_FALSE(history.modified());
  history.apply(rows, 0, 1, {}, {}, {});
  EXPECT_TRUE(history.modified());
  history.mark_saved();
  EXPECT_FALSE(history.modified());
  history.apply(rows, 0, 1, {}, {}, {});
  EXPECT_TRUE(history.modified());
  // Back to "b", the saved list; the next undo goes past it to "ab", and redo returns to it.
  history.undo(rows);
  EXPECT_FALSE(history.modified());
  history.undo(rows);
  EXPECT_TRUE(history.modified());  // before the save
  history.redo(rows);
  EXPECT_FALSE(history.modified());

  // An edit after undoing past the save replaces the saved branch: no position is the saved one now.
  history.undo(rows);
  history.apply(rows, 1, 0, rows_of("z"), {}, {});
  EXPECT_TRUE(history.modified());
  // The list is "ab" again, the same as at the start, but the save had moved the saved point to
  // "b", which was dropped with the redo tail.
  history.undo(rows);
  EXPECT_TRUE(history.modified());

  // Forgets the steps and takes the present list as the saved one; the rows are not passed in and
  // stay as they are.
  history.clear();
  EXPECT_FALSE(history.modified());
  EXPECT_FALSE(history.can_undo());
  EXPECT_FALSE(history.can_redo());
  EXPECT_EQ(history.bytes(), 0u);
}

TEST(History, SavedPointSurvivesDroppingStepsUntilItsOwnGoes) {
  Rows rows = rows_of("abcd");
  History history(2);
  history.apply(rows, 0, 1, {}, {}, {});
  history.mark_saved();  // "bcd"
  history.apply(rows, 0, 1, {}, {}, {});
  // Three edits with room for two steps: the one from "abcd" to "bcd" is dropped. The saved "bcd"
  // is where the oldest remaining step starts, so two undos reach it.
  history.apply(rows, 0, 1, {}, {}, {});  // the step before the save goes; the saved list is still reachable
  history.undo(rows);
  history.undo(rows);
  EXPECT_EQ(names(rows), "bcd");
  EXPECT_FALSE(history.modified());

  history.mark_saved();
  history.apply(rows, 0, 1, {}, {}, {});
  history.apply(rows, 0, 1, {}, {}, {});
  // The edits give "cd", "d" and an empty list, and the step from the saved "bcd" to "cd" is
  // dropped. Undo therefore stops at "cd".
  history.apply(rows, 0, 1, {}, {}, {});  // now the saved list can no longer be reached
  while (history.undo(rows)) {
  }
  EXPECT_EQ(names(rows), "cd");
  EXPECT_TRUE(history.modified());
}

// ---- Row operations ------------------------------------------------------------------------------

struct OpCase {
  const char* what;
  Selection selection;
  const char* want;  // the list after the splice
  // The selection the splice asks for once it has been applied.
  Selection after;
};

// Applies the operation's splice through a History, so each case also shows that undo restores.
void check(const OpCase& c, Splice (*op)(const Rows&, const Selection&)) {
  Rows rows = rows_of("abcde");
  const Splice splice = op(rows, c.selection);
  EXPECT_EQ(names(rows), "abcde") << c.what;
  History history;
  const bool changed = history.apply(rows, splice, c.selection);
  // Compared as string_view because two char pointers would compare by address. A case whose list
  // stays "abcde" must record no step.
  EXPECT_EQ(changed, std::string_view(c.want) != "abcde") << c.what;
  EXPECT_EQ(names(rows), c.want) << c.what;
  EXPECT_EQ(splice.after, c.after) << c.what;
  if (changed) {
    // Undo returns the selection just as it was given, unsorted or with an index past the end.
    EXPECT_EQ(history.undo(rows), c.selection) << c.what;
    EXPECT_EQ(names(rows), "abcde") << c.what;
  }
}

TEST(EditorRows, DeleteRemovesTheSelectedRowsAndSelectsTheRowInTheirPlace) {
  // The lowest removed index is selected next, or the new last row if that index is gone: removing
  // rows 3 and 4 leaves "abc" and selects 2. An index past the end, such as 9, is ignored.
  const OpCase cases[] = {
      {"nothing selected", sel({}, 2), "abcde", sel({}, 2)},
      {"first row", sel({0}, 0), "bcde", sel({0}, 0)},
      {"last row", sel({4}, 4), "abcd", sel({3}, 3)},
      {"non-contiguous", sel({1, 3}, 3), "ace", sel({1}, 1)},
      {"block at the end", sel({3, 4}, 3), "abc", sel({2}, 2)},
      {"every row", sel({0, 1, 2, 3, 4}, 0), "", sel({}, -1)},
      {"unsorted, one past the end", sel({9, 2, 0}, 2), "bde", sel({0}, 0)},
  };
  for (const OpCase& c : cases) check(c, delete_selected);
}

TEST(EditorRows, DuplicatePutsCopiesOfTheSelectionAfterItsLastRow) {
  // The copies go in together after the last selected row, in list order: b and d of "abcde" give
  // "abcd", "bd", "e". Focus moves to the copy of the focused row, or to the first copy if the
  // focused row was not selected.
  const OpCase cases[] = {
      {"nothing selected", sel({}, -1), "abcde", sel({}, -1)},
      {"one row", sel({1}, 1), "abbcde", sel({2}, 2)},
      {"last row, no focus", sel({4}, -1), "abcdee", sel({5}, 5)},
      {"non-contiguous, focus on the second", sel({1, 3}, 3), "abcdbde", sel({4, 5}, 5)},
      {"focus on an unselected row", sel({0, 1}, 4), "ababcde", sel({2, 3}, 2)},
  };
  for (const OpCase& c : cases) check(c, duplicate_selected);
}

TEST(EditorRows, MoveUpCarriesTheSelectionPastTheRowAbove) {
  // A selected first row stops the whole move, so with rows 0 and 3 selected row 3 stays too.
  // Focus follows its row: when c and d pass b, a focus on b goes from 1 to 3.
  const OpCase cases[] = {
      {"nothing selected", sel({}, 1), "abcde", sel({}, 1)},
      {"first row", sel({0}, 0), "abcde", sel({0}, 0)},
      {"first row among others", sel({0, 3}, 3), "abcde", sel({0, 3}, 3)},
      {"one row", sel({2}, 2), "acbde", sel({1}, 1)},
      {"last row", sel({4}, 4), "abced", sel({3}, 3)},
      {"block", sel({2, 3}, 3), "acdbe", sel({1, 2}, 2)},
      {"focus on the row passed", sel({2, 3}, 1), "acdbe", sel({1, 2}, 3)},
      {"non-contiguous", sel({1, 3}, 1), "badce", sel({0, 2}, 0)},
  };
  for (const OpCase& c : cases) {
    // Fixes the direction in the body: check takes a plain function pointer, and a lambda converts
    // to one only without captures.
    check(c, [](const Rows& r, const Selection& s) { return move_selected(r, s, Direction::Up); });
  }
}

TEST(EditorRows, MoveDownCarriesTheSelectionPastTheRowBelow) {
  // The mirror of moving up: a selected last row stops the move, and a focus outside the rows that
  // change places keeps its index.
  const OpCase cases[] = {
      {"nothing selected", sel({}, -1), "abcde", sel({}, -1)},
      {"last row", sel({4}, 4), "abcde", sel({4}, 4)},
      {"last row among others", sel({1, 4}, 1), "abcde", sel({1, 4}, 1)},
      {"first row", sel({0}, 0), "bacde", sel({1}, 1)},
      {"block", sel({1, 2}, 1), "adbce", sel({2, 3}, 2)},
      {"focus on the row passed", sel({1, 2}, 3), "adbce", sel({2, 3}, 1)},
      {"non-contiguous", sel({0, 2}, 0), "badce", sel({1, 3}, 1)},
      {"no focus", sel({1}, -1), "acbde", sel({2}, -1)},
      {"focus outside the span", sel({1}, 4), "acbde", sel({2}, 4)},
  };
  for (const OpCase& c : cases) {
    check(c, [](const Rows& r, const Selection& s) { return move_selected(r, s, Direction::Down); });
  }
}

TEST(EditorRows, PasteGoesAfterTheFocusedRowOrAtTheEnd) {
  // Focus counts only when something is selected: with focus 2 and no selection the rows go to the
  // end. With a selection but no focus they go after its last row. The pasted rows become the
  // selection, with focus on the first.
  const OpCase cases[] = {
      {"nothing selected", sel({}, -1), "abcdexy", sel({5, 6}, 5)},
      {"focus but nothing selected", sel({}, 2), "abcdexy", sel({5, 6}, 5)},
      {"focused row", sel({1}, 1), "abxycde", sel({2, 3}, 2)},
      {"focus on the first of two", sel({1, 3}, 1), "abxycde", sel({2, 3}, 2)},
      {"no focus: after the last selected", sel({0, 1}, -1), "abxycde", sel({2, 3}, 2)},
      {"last row", sel({4}, 4), "abcdexy", sel({5, 6}, 5)},
  };
  for (const OpCase& c : cases) {
    check(c, [](const Rows& r, const Selection& s) { return paste_rows(r, s, rows_of("xy")); });
  }
  const Rows rows = rows_of("ab");
  EXPECT_TRUE(paste_rows(rows, sel({0}, 0), {}).empty());
}

TEST(EditorRows, DropPutsTheSelectionBeforeTheTargetRow) {
  // Carries the target row as well, which check() has no argument for, so this test repeats its
  // steps in its own loop.
  struct DropCase {
    OpCase op;
    // An index into the list as it is before the move. Dropping row 0 before row 3 gives "bcade":
    // once "a" is taken out, it lands at index 2. 5 is the end of the list, and a larger value
    // counts as the end.
    size_t before;
  } const cases[] = {
      {{"nothing selected", sel({}, 1), "abcde", sel({}, 1)}, 3},
      {{"onto itself", sel({1}, 1), "abcde", sel({1}, 1)}, 1},
      {{"just below itself", sel({1}, 1), "abcde", sel({1}, 1)}, 2},
      {{"down", sel({0}, 0), "bcade", sel({2}, 2)}, 3},
      {{"up", sel({3}, 3), "adbce", sel({1}, 1)}, 1},
      {{"to the end", sel({1}, 1), "acdeb", sel({4}, 4)}, 5},
      {{"past the end: the end", sel({0}, 0), "bcdea", sel({4}, 4)}, 99},
      {{"non-contiguous down, focus on the second", sel({0, 2}, 2), "bdace", sel({2, 3}, 3)}, 4},
      {{"non-contiguous up", sel({2, 4}, 2), "acebd", sel({1, 2}, 1)}, 1},
      {{"focus on a row that closes up", sel({0}, 1), "bcade", sel({2}, 0)}, 3},
  };
  for (const DropCase& c : cases) {
    const size_t before = c.before;
    Rows rows = rows_of("abcde");
    const Splice splice = drop_selected(rows, c.op.selection, before);
    History history;
    const bool changed = history.apply(rows, splice, c.op.selection);
    EXPECT_EQ(changed, std::string_view(c.op.want) != "abcde") << c.op.what;
    EXPECT_EQ(names(rows), c.op.want) << c.op.what;
    EXPECT_EQ(splice.after, c.op.after) << c.op.what;
    if (changed) {
      EXPECT_EQ(history.undo(rows), c.op.selection) << c.op.what;
      EXPECT_EQ(names(rows), "abcde") << c.op.what;
    }
  }
}

}  // namespace
}  // namespace sk::editor
