#pragma once
// The script viewer: a script file's text in a rich-text box, its build line, and the comment
// colouring, worked out in chunks so a worker can colour a 100,000-row script a piece at a time and
// stop between pieces.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sk::editor {

constexpr uint32_t colour(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }  // COLORREF

// The whole text at opening, and again after every "字体 +" / "字体 -" (font_size.h).
inline constexpr int kViewerFontPoints = 12;
inline constexpr uint32_t kViewerTextColour = colour(192, 192, 192);
// A comment: from "#" to the end of its line.
inline constexpr std::string_view kCommentFont = "宋体";
inline constexpr int kCommentFontPoints = 9;
inline constexpr uint32_t kCommentColour = colour(128, 160, 128);

struct ViewerContent {
  std::string text;        // the whole file as UTF-8, line ends as in the file; "" for a missing file
  std::string build_line;  // 标签1: texts::build_line() of config/shuangling and config/build_time
                           // ("" for either key that is missing); "" for a missing file
  bool operator==(const ViewerContent&) const = default;
};

// The caption is the file name itself.
ViewerContent open_viewer(const std::filesystem::path& dir, std::string_view name);
ViewerContent viewer_content(std::string_view gbk_bytes);  // of a file that exists

// A run of characters to format, in the text box's positions (see Positions).
struct TextRange {
  int32_t start = 0;
  int32_t length = 0;
  bool operator==(const TextRange&) const = default;
};

enum class Positions {
  Utf16,     // UTF-16 code units of the text as given
  RichEdit,  // the same, but a rich-edit control keeps every line end as one character: CR LF
             // counts as one, as do a lone CR and a lone LF
};

// Where the next chunk starts: a byte offset into the UTF-8 text and the position it stands at.
struct CommentCursor {
  size_t byte = 0;
  int32_t position = 0;
  bool operator==(const CommentCursor&) const = default;
};

struct CommentChunk {
  std::vector<TextRange> ranges;  // in text order
  CommentCursor next;
  bool done = false;  // the text is used up; `next` is at its end
};

// The comments among the next `max_lines` lines (at least one) from `from`: for each line holding a
// "#", the range from the first "#" to the end of the line (a CR or an LF ends it and is not part of
// the range; a later "#" on the line lies inside it). Chunks taken one after another from a
// default cursor give exactly the ranges of the whole text at once.
CommentChunk next_comment_ranges(std::string_view text, CommentCursor from, size_t max_lines,
                                 Positions positions = Positions::RichEdit);

// On resize: the text box fills the window less 16 pixels across and 80 down (never below 0).
struct BoxSize {
  int width = 0;
  int height = 0;
  bool operator==(const BoxSize&) const = default;
};
BoxSize viewer_text_box_size(int window_width, int window_height);

// What the viewer's smallest size depends on, in pixels of its client area.
struct ViewerMeasures {
  int build_line_left = 0;     // where the build line starts
  int build_line_text = 0;     // the width of its text
  int left_buttons_right = 0;  // the right edge of "字体 -" (the font buttons stay at the left)
  int right_buttons = 0;       // both file buttons with the gap between them (they keep to the right)
};
// The smallest client area at which nothing overlaps or is cut: the build line whole, the font and
// the file buttons on one row with a gap between, a text box at least kViewerMinTextHeight high.
inline constexpr int kViewerMinTextHeight = 60;
BoxSize viewer_min_client_size(const ViewerMeasures& m);

// "打开脚本目录": "explorer /select, " + program directory + "\" + file name, which opens the file
// manager with the file selected. The path is quoted when it holds a blank or a comma, as the file
// manager would otherwise cut it there.
std::string explorer_select_command(std::string_view program_dir, std::string_view file_name);

}  // namespace sk::editor
