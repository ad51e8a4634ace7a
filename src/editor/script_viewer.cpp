#include "editor/script_viewer.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "editor/texts.h"
#include "script/script_file.h"
#include "support/ini.h"
#include "support/text.h"

namespace sk::editor {
namespace {

bool read_regular_file(const std::filesystem::path& file, std::string& bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  bytes = std::move(ss).str();
  return true;
}

// UTF-16 code units of the UTF-8 character at text[i], and its size in bytes. An ill-formed byte
// stands for one replacement character, as the conversion at the control makes it.
struct Char {
  size_t bytes;
  int32_t units;
};
Char char_at(std::string_view text, size_t i) {
  const size_t n = utf8_char_size(text, i);
  if (n == 0) return {1, 1};
  return {n, n == 4 ? 2 : 1};
}

}  // namespace

ViewerContent viewer_content(std::string_view gbk_bytes) {
  constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  if (gbk_bytes.starts_with(kUtf8Bom)) gbk_bytes.remove_prefix(kUtf8Bom.size());
  const ini::Document doc{std::string(gbk_bytes)};
  return {gbk_to_utf8(gbk_bytes), texts::build_line(doc.get("config", "shuangling", ""), doc.get("config", "build_time", ""))};
}

ViewerContent open_viewer(const std::filesystem::path& dir, std::string_view name) {
  std::string bytes;
  if (!read_regular_file(script::script_path(dir, name), bytes)) return {};
  return viewer_content(bytes);
}

CommentChunk next_comment_ranges(std::string_view text, CommentCursor from, size_t max_lines, Positions positions) {
  CommentChunk chunk;
  size_t i = std::min(from.byte, text.size());
  int32_t pos = from.position;
  for (size_t lines = 0; lines < std::max<size_t>(max_lines, 1) && i < text.size(); ++lines) {
    int32_t comment_start = -1;
    // The line's characters up to its end.
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') {
      if (text[i] == '#' && comment_start < 0) comment_start = pos;
      const Char c = char_at(text, i);
      i += c.bytes;
      pos += c.units;
    }
    if (comment_start >= 0) chunk.ranges.push_back({comment_start, pos - comment_start});
    // The line end, one character in a rich-edit control whatever its bytes.
    if (i < text.size()) {
      const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
      i += crlf ? 2 : 1;
      pos += crlf && positions == Positions::Utf16 ? 2 : 1;
    }
  }
  chunk.next = {i, pos};
  chunk.done = i >= text.size();
  return chunk;
}

BoxSize viewer_text_box_size(int window_width, int window_height) {
  return {std::max(window_width - 16, 0), std::max(window_height - 80, 0)};
}

BoxSize viewer_min_client_size(const ViewerMeasures& m) {
  constexpr int kMargin = 8, kGap = 12;
  const int width = std::max(m.build_line_left + m.build_line_text + kMargin,
                             m.left_buttons_right + kGap + m.right_buttons + kMargin);
  // viewer_text_box_size() gives the text box the height less 80.
  return {width, kViewerMinTextHeight + 80};
}

std::string explorer_select_command(std::string_view program_dir, std::string_view file_name) {
  std::string path(program_dir);
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  path += file_name;
  // Always quoted: a name may hold blanks, commas or other characters the command line would split.
  return "explorer /select, \"" + path + "\"";
}

}  // namespace sk::editor
