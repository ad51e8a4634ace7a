/*
 * Checks the script viewer: which stretches of the text are coloured as comments, what is read
 * from a file, how the window is laid out and the command that shows the file in Explorer.
 * next_comment_ranges works in chunks and hands a cursor from one call to the next, so all_ranges
 * drives it to the end. For a large script the result is compared with oracle, which finds the
 * comments independently in the text that as_rich_edit builds. The file tests write into a folder
 * of their own.
 */
#include "editor/script_viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "../../common/files.h"
#include "script/script_file.h"
#include "support/text.h"

namespace sk::editor {
namespace {

namespace fs = std::filesystem;

using Ranges = std::vector<TextRange>;

// Joins all chunks into one list. The cursor is the sole state carried between calls, so the
// result must not depend on lines_per_chunk.
Ranges all_ranges(std::string_view text, Positions positions, size_t lines_per_chunk) {
  Ranges out;
  CommentCursor at;
  for (;;) {
    CommentChunk chunk = next_comment_ranges(text, at, lines_per_chunk, positions);
    // Each call has to move the byte position on or report the end, or a caller looping like this
    // one would never finish.
    EXPECT_TRUE(chunk.next.byte > at.byte || chunk.done) << "no progress at byte " << at.byte;
    out.insert(out.end(), chunk.ranges.begin(), chunk.ranges.end());
    at = chunk.next;
    if (chunk.done) break;
  }
  return out;
}

// What a rich-edit control holds for the text: UTF-16, every line end one CR.
std::u16string as_rich_edit(std::string_view utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    if (utf8[i] == '\r' || utf8[i] == '\n') {
      // A CRLF is taken as a pair and gives one unit, which is why control positions fall behind
      // the UTF-16 ones by one per CRLF.
      i += utf8.substr(i, 2) == "\r\n" ? 2 : 1;
      out += u'\r';
      continue;
    }
    const size_t n = utf8_char_size(utf8, i);
    // An ill-formed byte becomes one replacement character and is stepped over alone, so the next
    // byte is examined afresh.
    if (n == 0) {
      out += u'\xFFFD';
      ++i;
      continue;
    }
    // The shift leaves the payload bits of the lead byte: for a three-byte character 0x7F >> 3 is
    // 0x0F. Each following byte then adds six bits.
    char32_t c = n == 1 ? static_cast<unsigned char>(utf8[i]) : static_cast<unsigned char>(utf8[i]) & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (c >= 0x10000) {
      // Splits into a surrogate pair. For U+1F600 the remainder is 0xF600, which gives 0xD83D and
      // 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += n;
  }
  return out;
}

// The comments as found in the control's own text, line by line.
Ranges oracle(const std::u16string& shown) {
  Ranges out;
  size_t line = 0;
  // Equality is allowed so that an empty last line is visited too; end + 1 then passes the size
  // and ends the loop.
  while (line <= shown.size()) {
    size_t end = shown.find(u'\r', line);
    if (end == std::u16string::npos) end = shown.size();
    const size_t hash = shown.find(u'#', line);
    // find returns the largest possible value when there is no "#", so this one comparison rejects
    // both that and a "#" on a later line.
    if (hash < end) out.push_back({static_cast<int32_t>(hash), static_cast<int32_t>(end - hash)});
    line = end + 1;
  }
  return out;
}

TEST(CommentRanges, FromTheFirstHashToTheLineEndInControlPositions) {
  // Ranges are start and length. In the first case the second "#" follows three CRLFs, so it
  // stands at 23 in the control and at 26 in UTF-16; the third follows four and stands at 26 and
  // 30.
  struct Case {
    const char* text;
    Ranges rich_edit;
    Ranges utf16;
  } const cases[] = {
      {"# 说明\r\n\r\n[1]\r\ntask=y-1,1:1;#注\r\n#",
       {{0, 4}, {23, 2}, {26, 1}},
       {{0, 4}, {26, 2}, {30, 1}}},
      {"a#b\nc\r#d", {{1, 2}, {6, 2}}, {{1, 2}, {6, 2}}},  // a lone LF or CR ends a line too
      {"a#b#c\r\n", {{1, 4}}, {{1, 4}}},                     // a later "#" lies inside the first's range
      {"\xF0\x9F\x98\x80#x", {{2, 2}}, {{2, 2}}},            // a character outside the BMP is two units
      {"\xFF#", {{1, 1}}, {{1, 1}}},                         // an ill-formed byte is one character
      {"#\r\n#\r\n", {{0, 1}, {2, 1}}, {{0, 1}, {3, 1}}},
      {"abc\r\n", {}, {}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(all_ranges(c.text, Positions::RichEdit, SIZE_MAX), c.rich_edit) << '"' << c.text << '"';
    EXPECT_EQ(all_ranges(c.text, Positions::Utf16, SIZE_MAX), c.utf16) << '"' << c.text << '"';
    EXPECT_EQ(all_ranges(c.text, Positions::RichEdit, 1), c.rich_edit) << '"' << c.text << '"';
  }
}

TEST(CommentRanges, AHundredThousandRowScriptColouredInChunks) {
  std::vector<script::Row> rows;
  rows.reserve(100'000);
  for (int i = 0; i < 100'000; ++i) {
    rows.push_back({"y-" + std::to_string(i) + ",1:10;", i % 7 == 0 ? "第" + std::to_string(i) + "步 # 备注" : "移动"});
  }
  // The file bytes are GBK, while the range finder reads UTF-8, as the viewer's text is.
  const std::string text =
      gbk_to_utf8(script::script_file_bytes("每日签到 #1\r\n第二行", "0", rows, {{2024, 3, 5, 14, 20, 31}, true}));
  const std::u16string shown = as_rich_edit(text);

  const Ranges whole = all_ranges(text, Positions::RichEdit, SIZE_MAX);
  EXPECT_EQ(whole, oracle(shown));
  // Every seventh description holds a "#", starting with row 0. Rounded up, 100,000 / 7 is 14,286,
  // and adding 6 before dividing does that rounding. Two more comments come from outside the rows;
  // the second "#" in the first description line adds none.
  EXPECT_EQ(whole.size(), 2u + (100'000 + 6) / 7);
  // With three lines to a row, 997 is no multiple of a row, so chunks end at different lines
  // within it.
  EXPECT_EQ(all_ranges(text, Positions::RichEdit, 997), whole);

  // The cursor after the last chunk stands at the end of the control's text.
  CommentCursor at;
  CommentChunk chunk;
  size_t chunks = 0;
  do {
    chunk = next_comment_ranges(text, at, 4096);
    at = chunk.next;
    ++chunks;
  } while (!chunk.done);
  // Byte offset and control position are both checked: an error in counting either would shift the
  // ranges of all later chunks.
  EXPECT_EQ(at, (CommentCursor{text.size(), static_cast<int32_t>(shown.size())}));
  EXPECT_GT(chunks, 70u);  // about 300,000 lines: the worker gets many chances to stop
}

TEST(CommentRanges, ZeroLinesStillMovesOn) {
  // A chunk size of 0 still handles one line. "#a" with its CRLF is 4 bytes but 3 units in the
  // control, hence the cursor {4, 3}.
  const CommentChunk chunk = next_comment_ranges("#a\r\n#b", {}, 0);
  EXPECT_EQ(chunk.ranges, (Ranges{{0, 2}}));
  EXPECT_EQ(chunk.next, (CommentCursor{4, 3}));
  EXPECT_FALSE(chunk.done);
}

class ViewerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sk_editor_viewer_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ViewerFileTest, ShowsTheWholeFileAndItsBuildLine) {
  const std::vector<script::Row> rows = {{"s-1,1:200;", "200毫秒后: 鼠标左键 > 单击"}};
  ASSERT_TRUE(script::save_script(dir_, "zuroro_a.ini", "说明", "3", rows, {{2024, 3, 5, 14, 20, 31}, true}).saved);
  const ViewerContent shown = open_viewer(dir_, "zuroro_a.ini");
  // The text is the file's full content converted from GBK, not a script put together again from
  // parsed rows.
  EXPECT_EQ(shown.text, gbk_to_utf8(test::slurp(dir_ / "zuroro_a.ini")));
  EXPECT_NE(shown.text.find("task_des=200毫秒后: 鼠标左键 > 单击\r\n"), std::string::npos);
  EXPECT_EQ(shown.build_line, "软件构建：霜岭挂机订阅版8.97，构建时间：2024-03-05 14:20:31");
}

TEST_F(ViewerFileTest, MissingFileOrKeysLeaveTheirPartsEmpty) {
  EXPECT_EQ(open_viewer(dir_, "zuroro_none.ini"), ViewerContent{});
  // A folder bearing a script's name must behave like a missing file and give empty content.
  fs::create_directories(dir_ / "zuroro_dir.ini");
  EXPECT_EQ(open_viewer(dir_, "zuroro_dir.ini"), ViewerContent{});

  // A readable file without the keys still gets a build line, with its labels standing and the
  // values blank; a missing file has no build line at all.
  test::spit(dir_ / "zuroro_b.ini", utf8_to_gbk("# 只有说明\r\n[1]\r\ntask=j-13,0:1;\r\n"));
  EXPECT_EQ(open_viewer(dir_, "zuroro_b.ini"),
            (ViewerContent{"# 只有说明\r\n[1]\r\ntask=j-13,0:1;\r\n", "软件构建：，构建时间："}));
  // The byte order mark is dropped from the shown text and must not keep the first section from
  // being recognised.
  EXPECT_EQ(viewer_content("\xEF\xBB\xBF[config]\r\nshuangling=x\r\n"),
            (ViewerContent{"[config]\r\nshuangling=x\r\n", "软件构建：x，构建时间："}));
}

TEST(ScriptViewer, TextBoxFollowsTheWindow) {
  // The box takes the window less 16 in width and 80 in height. A window smaller than that gives
  // 0, never a negative size.
  EXPECT_EQ(viewer_text_box_size(800, 600), (BoxSize{784, 520}));
  EXPECT_EQ(viewer_text_box_size(10, 50), (BoxSize{0, 0}));
}

// The narrowest window keeps the longer of the build line and the button row whole; the text box
// keeps some height.
TEST(ScriptViewer, SmallestSizeFitsTheBuildLineAndTheButtons) {
  const BoxSize buttons = viewer_min_client_size({12, 200, 170, 230});
  // The button row needs 170 + 12 + 230 + 8 = 420, more than the build line's 12 + 200 + 8 = 220.
  // With a build line of 500 the sum is 520, and that decides.
  EXPECT_EQ(buttons.width, 170 + 12 + 230 + 8);
  EXPECT_EQ(viewer_min_client_size({12, 500, 170, 230}).width, 12 + 500 + 8);
  // Ties the two functions together: a change to the height reserved below the text in one must be
  // made in the other.
  EXPECT_EQ(viewer_text_box_size(buttons.width, buttons.height).height, kViewerMinTextHeight);
}

TEST(ScriptViewer, ExplorerSelectsTheFile) {
  // The path is always quoted, since a blank or comma in it would otherwise split Explorer's
  // arguments. A drive root already ends in a backslash and gets no second one.
  struct Case {
    const char* dir;
    const char* name;
    const char* want;
  } const cases[] = {
      {"C:\\SlateKeeper", "zuroro_a.ini", "explorer /select, \"C:\\SlateKeeper\\zuroro_a.ini\""},
      {"C:\\", "zuroro_a.ini", "explorer /select, \"C:\\zuroro_a.ini\""},
      {"D:\\霜岭", "zuroro_每日.ini", "explorer /select, \"D:\\霜岭\\zuroro_每日.ini\""},
      {"C:\\Program Files\\SK", "zuroro_a.ini", "explorer /select, \"C:\\Program Files\\SK\\zuroro_a.ini\""},
      {"C:\\SK", "zuroro_a,b.ini", "explorer /select, \"C:\\SK\\zuroro_a,b.ini\""},
  };
  for (const Case& c : cases) EXPECT_EQ(explorer_select_command(c.dir, c.name), c.want);
}

}  // namespace
}  // namespace sk::editor
