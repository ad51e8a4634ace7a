/*
 * Checks the text form in which rows are copied and pasted. rows_to_text writes action, TAB,
 * description and CR LF for each row; rows_from_text splits at any kind of line break, takes the
 * first TAB as the end of the action, and counts the lines it could not use. What would break this
 * layout is turned into blanks on writing, so a row stays one line.
 */
#include "editor/clipboard_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sk::editor {
namespace {

using Rows = std::vector<script::Row>;

// A CR LF pair becomes one blank, not two: "x\r\ny\rz" is written as "x y z". A TAB inside an
// action becomes a blank too, since the reader would end the action there; a description may keep
// its TABs.
TEST(ClipboardRows, WritesOneCrLfEndedLineARow) {
  struct Case {
    const char* what;
    Rows rows;
    std::string want;
  } const cases[] = {
      {"no rows", {}, ""},
      {"two rows", {{"s-1,1:100;", "100毫秒后: 鼠标左键 > 单击"}, {"j-13,0:300;", ""}},
       "s-1,1:100;\t100毫秒后: 鼠标左键 > 单击\r\nj-13,0:300;\t\r\n"},
      {"TABs in a description kept", {{"j-13,0:1;", "a\tb\t"}}, "j-13,0:1;\ta\tb\t\r\n"},
      {"line breaks in a description", {{"j-13,0:1;", "x\r\ny\rz\nw\r\n"}}, "j-13,0:1;\tx y z w \r\n"},
      {"line break and TAB in an action", {{"note\r\ns-1,1:1;\tx", "d"}}, "note s-1,1:1; x\td\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(rows_to_text(c.rows), c.want) << c.what;
}

TEST(ClipboardRows, ReadsRowsFromActionLinesAndCountsOtherLines) {
  struct Case {
    const char* what;
    std::string text;
    Rows want;
    // Empty lines are not counted, but a line holding a single blank is. The "other lines" case
    // gives 4: "hello", the line starting with a TAB, the "x-" line and the blank.
    size_t skipped;
  } const cases[] = {
      {"CR LF", "s-1,1:100;\t单击\r\nj-13,0:300;\t回车\r\n",
       {{"s-1,1:100;", "单击"}, {"j-13,0:300;", "回车"}}, 0},
      {"LF, no final break", "s-1,1:1;\ta\nj-1,0:1;\tb", {{"s-1,1:1;", "a"}, {"j-1,0:1;", "b"}}, 0},
      {"CR", "s-1,1:1;\ta\rj-1,0:1;\tb\r", {{"s-1,1:1;", "a"}, {"j-1,0:1;", "b"}}, 0},
      {"mixed breaks", "s-1,1:1;\ta\r\ny-1,1:1;\tb\nj-1,0:1;\tc\r",
       {{"s-1,1:1;", "a"}, {"y-1,1:1;", "b"}, {"j-1,0:1;", "c"}}, 0},
      {"no TAB", "j2-17,65:5;", {{"j2-17,65:5;", ""}}, 0},
      {"TABs after the first kept", "s-1,1:1;\ta\t\tb\t", {{"s-1,1:1;", "a\t\tb\t"}}, 0},
      {"text around the action line", "note s-1,1:1; more\td", {{"note s-1,1:1; more", "d"}}, 0},
      {"blank lines", "\r\n\r\ns-1,1:1;\tx\n\n\r\r\r\n", {{"s-1,1:1;", "x"}}, 0},
      {"other lines counted", "hello\r\ns-1,1:1;\tx\r\n\ts-1,1:1;\r\nx-1,1:1;\ty\r\n \r\n", {{"s-1,1:1;", "x"}}, 4},
      {"action line only after the TAB", "note\ts-1,1:1;", {}, 1},
      {"nothing", "", {}, 0},
  };
  for (const Case& c : cases) {
    const PastedRows got = rows_from_text(c.text);
    EXPECT_EQ(got.rows, c.want) << c.what;
    EXPECT_EQ(got.skipped, c.skipped) << c.what;
  }
}

TEST(ClipboardRows, RoundTripKeepsRowsAndNeverSplitsOne) {
  const Rows clean = {{"y-512,384:1000;", "1000毫秒后: 鼠标移动 > 512,384"},
                      {"@y--5,7:0;", ""},
                      {"S-1,2:10;", "tab\there"},
                      {"note j2-17,65:1; more", "组合键Ctrl键+A键"}};
  const PastedRows back = rows_from_text(rows_to_text(clean));
  EXPECT_EQ(back.rows, clean);
  EXPECT_EQ(back.skipped, 0u);

  // Line breaks inside a row's texts become blanks: still one row each, in order.
  const Rows broken = {{"s-1,1:1;", "first\r\nsecond"}, {"j-13,0:1;\n", "\rx\n"}, {"y-1,1:1;", "\r\n"}};
  const PastedRows pasted = rows_from_text(rows_to_text(broken));
  // The broken rows come back changed but not split: the "\n" after the second action stays as a
  // trailing blank.
  const Rows want = {{"s-1,1:1;", "first second"}, {"j-13,0:1; ", " x "}, {"y-1,1:1;", " "}};
  EXPECT_EQ(pasted.rows, want);
  EXPECT_EQ(pasted.skipped, 0u);
}

}  // namespace
}  // namespace sk::editor
