#pragma once
// Rows of the action list as clipboard text, so they can be copied between lists, into a text editor
// and back: one row a line, the action line and the description separated by a TAB, lines ended by
// CR LF. UTF-8 here; the Win32 side converts to and from UTF-16.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_file.h"

namespace sk::editor {

// Every line break (CR LF, CR or LF) in either text, and every TAB in the action, is written as one
// blank, so each row stays one line whose first TAB ends the action. A description's TABs are kept.
std::string rows_to_text(const std::vector<script::Row>& rows);

struct PastedRows {
  std::vector<script::Row> rows;
  size_t skipped = 0;  // non-empty lines that hold no row
};

// Lines end at CR LF, LF or CR. A line becomes a row when its text before the first TAB is an action
// line (script::parse_action_line): that text is the action, everything after the first TAB the
// description (empty without a TAB). Empty lines are passed over; any other line counts as skipped.
PastedRows rows_from_text(std::string_view utf8);

}  // namespace sk::editor
