/*
 * Turns script rows into clipboard text and back. Writing flattens line breaks so the first TAB
 * and the CR LF stay the only marks a reader needs; reading splits at those marks and lets
 * script::parse_action_line decide which lines are rows. A row with a line break, or a TAB in its
 * action, therefore comes back with blanks in their place.
 */
#include "editor/clipboard_rows.h"

#include "script/action_line.h"

namespace sk::editor {
namespace {

// Appends `text` with each line break as one blank (and each TAB too when `tabs` is set).
void append_one_line(std::string& out, std::string_view text, bool tabs) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n' || (tabs && c == '\t')) {
      out += ' ';
      // CR LF counts as one break: "a\r\nb" becomes "a b", with one blank.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string rows_to_text(const std::vector<script::Row>& rows) {
  std::string out;
  size_t size = 0;
  // The 3 covers TAB, CR and LF. Flattening never lengthens a text, so the reserved size suffices.
  for (const script::Row& row : rows) size += row.action.size() + row.description.size() + 3;
  out.reserve(size);
  for (const script::Row& row : rows) {
    append_one_line(out, row.action, true);
    out += '\t';
    append_one_line(out, row.description, false);
    out += "\r\n";
  }
  return out;
}

PastedRows rows_from_text(std::string_view utf8) {
  PastedRows pasted;
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = utf8.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string_view line = utf8.substr(start, end - start);
    start = end + 1;
    // Steps over the LF of a CR LF pair, which would otherwise read as an empty line.
    if (end + 1 < utf8.size() && utf8[end] == '\r' && utf8[end + 1] == '\n') ++start;
    if (line.empty()) continue;

    const size_t tab = line.find('\t');
    const std::string_view action = line.substr(0, tab);
    if (!script::parse_action_line(action)) {
      ++pasted.skipped;
      continue;
    }
    const std::string_view description = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
    pasted.rows.push_back({std::string(action), std::string(description)});
  }
  return pasted;
}

}  // namespace sk::editor
