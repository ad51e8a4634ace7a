/*
 * Checks the dialog that makes a script wait for a colour or a picture on the screen. submit turns
 * the typed fields into a row or a refusal and returns the fields as they should now be shown;
 * fields_of goes the other way, from a stored row to the dialog. Most tests feed submit through
 * the two builders below and compare row, refusal and fields. The rest cover the helpers for
 * picture names, the dragged cut area and colour values.
 */
#include "editor/screen_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/action_dialogs.h"
#include "script/action_line.h"

namespace sk::editor {
namespace {

// Builds the colour choice; the picture fields keep the values of a new dialog.
ScreenFields colour_at(std::string x, std::string y, std::string colour, std::string t, std::string w, std::string d) {
  ScreenFields f;
  f.x = std::move(x), f.y = std::move(y), f.colour = std::move(colour);
  f.tolerance = std::move(t), f.wait = std::move(w), f.delay = std::move(d);
  return f;
}

// The rectangle is given as X1, Y1, X2, Y2. The default tolerance of 16 and delay of 0 differ from
// the 10 and 1000 that submit fills into empty boxes, so a row shows which of the two it was built
// from.
ScreenFields picture(std::string file, std::array<const char*, 4> rect, int action, std::string t = "16",
                     std::string w = "10000", std::string d = "0") {
  ScreenFields f;
  f.picture = true;
  f.file = std::move(file);
  f.x1 = rect[0], f.y1 = rect[1], f.x2 = rect[2], f.y2 = rect[3];
  f.action = action;
  f.tolerance = std::move(t), f.wait = std::move(w), f.delay = std::move(d);
  return f;
}

TEST(ScreenDialog, SubmitBuildsTheRowAndItsDescriptionFromTheFields) {
  // A colour row reads px-X|Y,COLOUR|tolerance|wait:delay; and a picture row
  // img-NAME|X1|Y1|X2|Y2,tolerance|wait|action:delay; with the name percent-encoded as UTF-8
  // bytes. A wait of 0 means no limit, four zeros mean the whole screen, and colours are stored in
  // capitals without "#".
  const struct {
    const char* what;
    ScreenFields fields;
    script::Row want;
  } cases[] = {
      {"a new dialog", ScreenFields{}, {"px-0|0,000000|10|10000:1000;", "1000毫秒后: 等待颜色 > (0,0) #000000 ±10 最多10000毫秒"}},
      {"a colour", colour_at("100", "200", "FF8800", "10", "5000", "1000"),
       {"px-100|200,FF8800|10|5000:1000;", "1000毫秒后: 等待颜色 > (100,200) #FF8800 ±10 最多5000毫秒"}},
      {"left of the primary screen, no limit", colour_at("-1920", "-5", "#0a0b0c", "0", "0", "0"),
       {"px--1920|-5,0A0B0C|0|0:0;", "0毫秒后: 等待颜色 > (-1920,-5) #0A0B0C ±0 一直等待"}},
      {"a picture on the whole screen, then a click", picture("按钮.png", {"0", "0", "0", "0"}, 2),
       {"img-%E6%8C%89%E9%92%AE.png|0|0|0|0,16|10000|2:0;", "0毫秒后: 等待图片 > 按钮.png 全屏 ±16 最多10000毫秒 单击"}},
      {"a bare name in a rectangle, then a move", picture("ok", {"-10", "0", "30", "40"}, 1, "255", "1", "5"),
       {"img-ok.png|-10|0|30|40,255|1|1:5;", "5毫秒后: 等待图片 > ok.png (-10,0)-(30,40) ±255 最多1毫秒 移动"}},
      {"a bitmap keeps its name", picture("A.BMP", {"0", "0", "0", "0"}, 0),
       {"img-A.BMP|0|0|0|0,16|10000|0:0;", "0毫秒后: 等待图片 > A.BMP 全屏 ±16 最多10000毫秒"}},
      {"an action outside the list is none", picture("a.png", {"0", "0", "0", "0"}, 7),
       {"img-a.png|0|0|0|0,16|10000|0:0;", "0毫秒后: 等待图片 > a.png 全屏 ±16 最多10000毫秒"}},
      {"empty boxes take the new dialog's values", colour_at("", "", "ffffff", "", "", ""),
       {"px-0|0,FFFFFF|10|10000:1000;", "1000毫秒后: 等待颜色 > (0,0) #FFFFFF ±10 最多10000毫秒"}},
      {"the other choice's boxes do not count", [] {
         ScreenFields f = colour_at("1", "2", "123456", "3", "4", "5");
         // Either value would be refused if the picture were chosen: the name holds a path and X2
         // is no number.
         f.file = "..\\x", f.x2 = "junk";
         return f;
       }(),
       {"px-1|2,123456|3|4:5;", "5毫秒后: 等待颜色 > (1,2) #123456 ±3 最多4毫秒"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenSubmitted s = submit(c.fields);
    // The text after << is evaluated only when the check fails, so the refusal is not dereferenced
    // while it is empty.
    EXPECT_FALSE(s.refusal) << s.refusal->text;
    ASSERT_TRUE(s.row);
    EXPECT_EQ(*s.row, c.want);
    // The seed's rule never reads these rows; modify opens the screen dialog on them, showing what
    // the submit left in the boxes.
    EXPECT_EQ(script::parse_action_line(s.row->action), std::nullopt);
    const auto back = fields_of(*s.row);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dialog, ActionDialog::Screen);
    // A row stores just the choice that was taken. The other choice therefore comes back with a
    // new dialog's values, and the expected fields are reset to these before comparing.
    ScreenFields shown = s.fields;
    if (shown.picture) shown.x = "0", shown.y = "0", shown.colour = "000000";  // the choice not taken
    else shown.file.clear(), shown.x1 = shown.y1 = shown.x2 = shown.y2 = "0", shown.action = 0;
    EXPECT_EQ(std::get<ScreenFields>(back->fields), shown);
  }
}

// A screen row the grammar refuses is no row the dialog made: modify opens the chooser's dialog as new.
TEST(ScreenDialog, MalformedScreenRowsOpenNoDialogOnTheRow) {
  // One fault each, in order: a colour of five digits, a tolerance above 255, an action above 2, a
  // name that decodes to a path ("%5C" is a backslash), and a rectangle whose X2 equals X1. Submit
  // maps an unlisted action to 0, but in a stored row it makes the whole row malformed.
  for (const char* action : {"px-1|2,FF880|10|0:5;", "px-1|2,FF8800|256|0:5;", "img-a.png|0|0|0|0,0|0|3:5;",
                             "img-..%5Ca.png|0|0|0|0,0|0|0:5;", "img-a.png|10|0|10|5,0|0|0:5;"})
    EXPECT_FALSE(fields_of({action, ""}).has_value()) << action;
}

TEST(ScreenDialog, SubmitShowsWhatItFilledIn) {
  // The returned fields are in the form the row uses: blanks are filled, the colour loses its "#"
  // and gains capitals, and a bare picture name gets ".png".
  const ScreenSubmitted s = submit(colour_at("", "7", "#ff8800", "", "", ""));
  EXPECT_EQ(s.fields, colour_at("0", "7", "FF8800", "10", "10000", "1000"));
  const ScreenSubmitted p = submit(picture("按钮", {"", "", "", ""}, 1, "", "", ""));
  EXPECT_EQ(p.fields, picture("按钮.png", {"0", "0", "0", "0"}, 1, "10", "10000", "1000"));
}

TEST(ScreenDialog, OutOfRangeNumbersBadColoursAndPathsAreRefusedKeepingWhatWasTyped) {
  // The second member is a piece of the message that names the box at fault. An empty colour is
  // refused although empty number boxes are filled in, and 2147483648 is one past the largest
  // 32-bit value.
  const struct {
    ScreenFields fields;
    std::string_view says;
  } cases[] = {
      {colour_at("0", "0", "000000", "256", "0", "0"), "容差"},
      {colour_at("0", "0", "000000", "-1", "0", "0"), "容差"},
      {colour_at("0", "0", "000000", "1x", "0", "0"), "容差"},
      {colour_at("0", "0", "000000", "0", "-1", "0"), "最多等待"},
      {colour_at("0", "0", "000000", "0", "2147483648", "0"), "最多等待"},
      {colour_at("0", "0", "000000", "0", "0", "-5"), "动作之前等待"},
      {colour_at("99999999999", "0", "000000", "0", "0", "0"), "坐标"},
      {colour_at("0", "-", "000000", "0", "0", "0"), "坐标"},
      {colour_at("0", "0", "FF880", "0", "0", "0"), "颜色"},
      {colour_at("0", "0", "GG8800", "0", "0", "0"), "颜色"},
      {colour_at("0", "0", "", "0", "0", "0"), "颜色"},
      {picture("..\\a.png", {"0", "0", "0", "0"}, 0), "图片名称只能是"},
      {picture("a/b.png", {"0", "0", "0", "0"}, 0), "图片名称只能是"},
      {picture("CON.png", {"0", "0", "0", "0"}, 0), "图片名称只能是"},
      {picture("nul", {"0", "0", "0", "0"}, 0), "图片名称只能是"},  // nul.png is still the device
      {picture("C:a.png", {"0", "0", "0", "0"}, 0), "图片名称只能是"},
      {picture("", {"0", "0", "0", "0"}, 0), "截取图片"},
      {picture("a.png", {"10", "0", "10", "5"}, 0), "X2"},
      {picture("a.png", {"10", "9", "20", "5"}, 0), "X2"},
      {picture("a.png", {"0", "0", "0", "9999999999"}, 0), "坐标"},
      {picture("a.png", {"0", "0", "0", "0"}, 0, "300"), "容差"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.says) + " " + c.fields.file + c.fields.colour);
    const ScreenSubmitted s = submit(c.fields);
    EXPECT_FALSE(s.row);
    ASSERT_TRUE(s.refusal);
    EXPECT_NE(s.refusal->text.find(c.says), std::string::npos) << s.refusal->text;
    EXPECT_EQ(s.refusal->title, "无法提交");
    // A refusal leaves the boxes alone: nothing is filled in or rewritten, so the user can correct
    // the text just typed.
    EXPECT_EQ(s.fields, c.fields);
  }
  // The range's ends are taken.
  EXPECT_TRUE(submit(colour_at("-2147483648", "2147483647", "000000", "255", "2147483647", "2147483647")).row);
}

TEST(ScreenDialog, PictureNamesArePlainFileNamesWithAPictureExtension) {
  // An ending of .png or .bmp is kept in the letter case typed; other names get ".png" added, so
  // "a.jpg" becomes "a.jpg.png". A trailing dot is refused and not extended, while a single blank
  // before the extension counts as a name.
  const struct {
    std::string_view typed;
    std::optional<std::string> saved;
  } cases[] = {
      {"图片1.png", "图片1.png"}, {"a.PNG", "a.PNG"},       {"b.bmp", "b.bmp"},       {"按钮", "按钮.png"},
      {"a.jpg", "a.jpg.png"},     {"100% 完成", "100% 完成.png"}, {"..\\a.png", std::nullopt}, {"a/b.png", std::nullopt},
      {"CON.png", std::nullopt},  {"com1", std::nullopt},   {"a.", std::nullopt},     {"", std::nullopt},
      {"..", std::nullopt},       {"a?.png", std::nullopt}, {"a|b", std::nullopt},    {" .png", " .png"},
  };
  for (const auto& c : cases) EXPECT_EQ(picture_file_name(c.typed), c.saved) << c.typed;
  const Message m = picture_name_refusal("a/b.png");
  EXPECT_TRUE(m.text.starts_with("a/b.png：")) << m.text;
  EXPECT_EQ(m.icon, MessageIcon::Warning);
}

TEST(ScreenDialog, TheProposedNameIsTheFirstFreeNumber) {
  // Removed first, so that the folder is truly absent for the first check even after an aborted
  // run.
  const auto dir = std::filesystem::path(testing::TempDir()) / "screen_dialog_names";
  std::filesystem::remove_all(dir);
  EXPECT_EQ(proposed_picture_name(dir), "图片1.png");  // no folder yet
  std::filesystem::create_directories(dir);
  // The stream is a temporary that creates an empty file and closes it at once. Going through
  // char8_t makes the path read the bytes as UTF-8 and not in the platform's narrow encoding.
  for (const char* name : {"图片1.png", "图片2.png", "图片4.png"}) std::ofstream(dir / std::filesystem::path(std::u8string(
                                                                        reinterpret_cast<const char8_t*>(name))));
  // With 1, 2 and 4 taken the gap at 3 is used, not 5. Once 1 is removed below, it is proposed
  // again.
  EXPECT_EQ(proposed_picture_name(dir), "图片3.png");
  std::filesystem::remove(dir / std::filesystem::path(u8"图片1.png"));
  EXPECT_EQ(proposed_picture_name(dir), "图片1.png");
  std::filesystem::remove_all(dir);
}

TEST(ScreenDialog, CutAreasAndColours) {
  // Two corners in, then left, top, width and height out. From (-1920,5) to (-1900,-5) the smaller
  // values give the corner (-1920,-5), and the differences give 20 by 10. An area without width or
  // height yields nothing.
  EXPECT_EQ(cut_area(10, 20, 110, 70), (CutArea{10, 20, 100, 50}));
  EXPECT_EQ(cut_area(110, 70, 10, 20), (CutArea{10, 20, 100, 50}));  // dragged up and left
  EXPECT_EQ(cut_area(-1920, 5, -1900, -5), (CutArea{-1920, -5, 20, 10}));
  EXPECT_EQ(cut_area(5, 5, 5, 40), std::nullopt);
  EXPECT_EQ(cut_area(5, 5, 40, 5), std::nullopt);

  EXPECT_EQ(colour_text(0x0088FF), "FF8800");  // COLORREF order: blue in the high byte
  // The top byte is ignored. The low byte 0C is red and is written first, then 0B and 0A.
  EXPECT_EQ(colour_text(0xFF0A0B0C), "0C0B0A");
  EXPECT_EQ(colour_bgr("FF8800"), 0x0088FFu);
  EXPECT_EQ(colour_bgr("#0c0B0a"), 0x0A0B0Cu);
  EXPECT_EQ(colour_bgr("FF88"), std::nullopt);
  // Six characters long, so the length passes and the blank itself has to be refused.
  EXPECT_EQ(colour_bgr("FF88 0"), std::nullopt);
}

}  // namespace
}  // namespace sk::editor
