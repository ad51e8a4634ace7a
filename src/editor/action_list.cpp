/*
 * Decides where a submitted row lands, applies that to rows in memory and words the page buttons'
 * refusals. The first place_row() only computes a Placement; the second carries it out on a
 * vector, so a caller that keeps its rows elsewhere can use the decision alone.
 */
#include "editor/action_list.h"

#include <iterator>
#include <string>
#include <utility>

#include "editor/texts.h"

namespace sk::editor {
namespace {

// The list view reports -1 for no selection; a stale index past the end is treated the same, so a
// row is never placed out of range.
bool names_row(int selected, size_t row_count) {
  return selected >= 0 && static_cast<size_t>(selected) < row_count;
}

script::Message message(std::string_view text, std::string_view title, script::MessageIcon icon) {
  return {std::string(text), std::string(title), icon};
}

}  // namespace

Placement place_row(const EditState& state, int selected, size_t row_count) {
  const bool has_row = names_row(selected, row_count);
  if (state.mode == EditMode::Change) {
    // Change mode never falls back to adding: without a usable row the default Placement, Nothing,
    // comes back.
    return has_row ? Placement{Placement::What::Replace, static_cast<size_t>(selected)} : Placement{};
  }
  if (state.position == InsertPosition::Next && has_row) {
    // With five rows and row 2 selected the new row gets index 3; with row 4 selected it gets 5,
    // which appends.
    return {Placement::What::Insert, static_cast<size_t>(selected) + 1};
  }
  return {Placement::What::Insert, row_count};
}

bool place_row(std::vector<script::Row>& rows, const EditState& state, int selected, script::Row row) {
  const Placement at = place_row(state, selected, rows.size());
  switch (at.what) {
    case Placement::What::Insert:
      // The index is at most the row count, so the position is at most end(), which insert()
      // accepts.
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at.index), std::move(row));
      return true;
    case Placement::What::Replace:
      rows[at.index] = std::move(row);
      return true;
    case Placement::What::Nothing:
      break;
  }
  return false;
}

bool delete_row(std::vector<script::Row>& rows, int selected) {
  if (!names_row(selected, rows.size())) return false;
  rows.erase(rows.begin() + selected);
  return true;
}

std::optional<script::Message> modify_refusal(int selected) {
  // The row count isn't known here, so only a negative selection is refused; for an index past the
  // end place_row() gives Nothing in Change mode.
  if (selected >= 0) return std::nullopt;
  return message(texts::kModifyNeedsRow, texts::kCannotRunTitle, script::MessageIcon::Warning);
}

std::optional<script::Message> delete_refusal(int selected) {
  if (selected >= 0) return std::nullopt;
  return message(texts::kDeleteNeedsRow, texts::kCannotRunTitle, script::MessageIcon::Information);
}

std::optional<script::Message> save_refusal(size_t row_count) {
  if (row_count > 0) return std::nullopt;
  return message(texts::kSaveNeedsRows, texts::kSaveNeedsRowsTitle, script::MessageIcon::Warning);
}

}  // namespace sk::editor
