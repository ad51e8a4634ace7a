/*
 * Checks the round trip between the editor's action dialogs and script rows. submit takes a
 * dialog's field texts and returns the row (action line and description) together with the fields
 * as filled in. fields_of goes the other way, from an action line to the dialog and its fields, or
 * gives nothing. Some lines also go through the script parser, to show that they play as the
 * intended kind; key capture, labels and captions are checked by direct calls.
 */
#include "editor/action_dialogs.h"

#include <gtest/gtest.h>

#include "script/action_line.h"

namespace sk::editor {
namespace {

// got already holds submit's result when the table is built, and == covers the action line and the
// description.
struct RowCase {
  const char* what;
  script::Row got;
  script::Row want;
};

TEST(EditorDialogs, SubmitBuildsLineAndDescriptionFromTheFieldTexts) {
  MouseMoveFields offset;
  // The sign stays part of the text, so the line reads "@y--20": the prefix "@y-", then "-20".
  offset.x = "-20";
  offset.y = "10";
  offset.offset = true;
  offset.delay = "500";
  MouseMoveFields raw;  // no numeric check, no trimming
  raw.x = " 5";
  raw.y = "abc";
  raw.delay = "1.5";
  MouseClickFields right_release;
  // Button and state are list positions counted from 0, and the row holds each plus one: 1 and 3
  // become "s-2,4".
  right_release.button = 1;
  right_release.state = 3;
  right_release.delay = "200";
  MouseClickFields middle_double;
  middle_double.button = 2;
  middle_double.state = 1;
  KeyFields enter;
  enter.code = "13";
  enter.delay = "300";
  KeyFields release_a;
  release_a.code = "65";
  // A key state goes into the row unchanged, unlike a click state: 2 gives "j-65,2".
  release_a.state = 2;
  ComboFields alt_f4;
  alt_f4.first = "18";
  alt_f4.second = "115";
  // "0" is a delay like any other and stays; 1000 replaces an empty box.
  alt_f4.delay = "0";

  const RowCase cases[] = {
      {"move defaults", submit(MouseMoveFields{}).row, {"y-1,0:1000;", "1000毫秒后: 鼠标移动 > 1,0"}},
      {"move offset", submit(offset).row, {"@y--20,10:500;", "500毫秒后: 鼠标偏移 > -20,10"}},
      {"move raw", submit(raw).row, {"y- 5,abc:1.5;", "1.5毫秒后: 鼠标移动 >  5,abc"}},
      {"click defaults", submit(MouseClickFields{}).row, {"s-1,1:1000;", "1000毫秒后: 鼠标左键 > 单击"}},
      {"click right release", submit(right_release).row, {"s-2,4:200;", "200毫秒后: 鼠标右键 > 松开"}},
      {"click middle double", submit(middle_double).row, {"s-3,2:1000;", "1000毫秒后: 鼠标中键 > 双击"}},
      {"key defaults", submit(KeyFields{}).row, {"j-48,0:1000;", "1000毫秒后: 按键0键 > 敲击一次"}},
      {"key enter", submit(enter).row, {"j-13,0:300;", "300毫秒后: 按键回车键 > 敲击一次"}},
      {"key release", submit(release_a).row, {"j-65,2:1000;", "1000毫秒后: 按键A键 > 松开"}},
      {"combo defaults", submit(ComboFields{}).row, {"j2-17,49:1000;", "1000毫秒后: 组合键Ctrl键+1键"}},
      {"combo alt f4", submit(alt_f4).row, {"j2-18,115:0;", "0毫秒后: 组合键Alt键+F4键"}},
  };
  for (const RowCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(EditorDialogs, EmptyFieldsAreFilledAndShownBeforeTheRowIsBuilt) {
  MouseMoveFields move;
  move.x = "";
  move.y = "";
  move.delay = "";
  // The filled texts come back in the result's fields. An empty coordinate becomes "0", not the
  // "1" that x starts with.
  const auto moved = submit(move);
  EXPECT_EQ(moved.fields.x, "0");
  EXPECT_EQ(moved.fields.y, "0");
  EXPECT_EQ(moved.fields.delay, "1000");
  EXPECT_EQ(moved.row, (script::Row{"y-0,0:1000;", "1000毫秒后: 鼠标移动 > 0,0"}));

  MouseMoveFields only_delay;
  only_delay.delay = "";
  EXPECT_EQ(submit(only_delay).row, (script::Row{"y-1,0:1000;", "1000毫秒后: 鼠标移动 > 1,0"}));

  MouseClickFields click;
  click.delay = "";
  EXPECT_EQ(submit(click).fields.delay, "1000");
  KeyFields key;
  key.delay = "";
  EXPECT_EQ(submit(key).fields.delay, "1000");
  ComboFields combo;
  combo.delay = "";
  EXPECT_EQ(submit(combo).fields.delay, "1000");

  // Only the mouse move fills a blank coordinate; a key box left empty stays empty.
  KeyFields no_code;
  no_code.code = "";
  EXPECT_EQ(submit(no_code).row, (script::Row{"j-,0:1000;", "1000毫秒后: 按键 > 敲击一次"}));
}

TEST(EditorDialogs, EveryListItemWritesItsValueAndPlaysAsItsKind) {
  // The loops run over the item tables themselves, so an item added to a list is submitted and
  // parsed here too.
  for (size_t b = 0; b < kMouseButtonItems.size(); ++b) {
    for (size_t s = 0; s < kClickStateItems.size(); ++s) {
      MouseClickFields f;
      f.button = static_cast<int>(b);
      f.state = static_cast<int>(s);
      const auto parsed = script::parse_action_line(submit(f).row.action);
      ASSERT_TRUE(parsed);
      EXPECT_EQ(parsed->type(), script::Kind::Mouse);
      // Positions 0, 1 and 2 expect 1, 2 and 3; a position past 2 would expect 1, so a fourth
      // button needs its own branch.
      EXPECT_EQ(script::field_value(parsed->a), static_cast<int>(b) == 1 ? 2 : static_cast<int>(b) == 2 ? 3 : 1);
      EXPECT_EQ(script::field_value(parsed->b), static_cast<int>(s) + 1);
    }
  }
  for (size_t s = 0; s < kKeyStateItems.size(); ++s) {
    KeyFields f;
    f.state = static_cast<int>(s);
    const auto parsed = script::parse_action_line(submit(f).row.action);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->type(), script::Kind::Key);
    EXPECT_EQ(script::field_value(parsed->b), static_cast<int>(s));  // 0 tap, 1 press, 2 release
  }
  MouseMoveFields offset;
  offset.offset = true;
  EXPECT_EQ(script::parse_action_line(submit(offset).row.action)->type(), script::Kind::MoveBy);
  EXPECT_EQ(script::parse_action_line(submit(MouseMoveFields{}).row.action)->type(), script::Kind::MoveTo);
  EXPECT_EQ(script::parse_action_line(submit(ComboFields{}).row.action)->type(), script::Kind::Combo);

  // No selection counts as the first item, where the lists start.
  MouseClickFields none;
  // One value below the list and one past it: both fall back to position 0, giving "s-1,1".
  none.button = -1;
  none.state = 9;
  EXPECT_EQ(submit(none).row, submit(MouseClickFields{}).row);
}

TEST(EditorDialogs, CapturedKeysAndNameLabels) {
  // The keys a dialog or the system would otherwise take for itself; both Alt keys arrive as 18.
  const struct {
    // A code without a name still fills the box: 92 gives the text "92" with an empty label.
    int vk;
    CapturedKey shown;
  } keys[] = {
      {13, {"13", "回车键"}}, {9, {"9", "Tab键"}},   {27, {"27", "Esc键"}}, {18, {"18", "Alt键"}},
      {121, {"121", "F10键"}}, {91, {"91", "Win键"}}, {17, {"17", "Ctrl键"}}, {115, {"115", "F4键"}},
      {92, {"92", ""}},  // the right Windows key: the key table names no code 92
      {7, {"7", ""}},
  };
  for (const auto& k : keys) EXPECT_EQ(capture_key(k.vk), k.shown) << k.vk;
  // Initial labels of the key and combination dialogs.
  EXPECT_EQ(key_label(KeyFields{}.code), "0键");
  EXPECT_EQ(key_label(ComboFields{}.first), "Ctrl键");
  EXPECT_EQ(key_label(ComboFields{}.second), "1键");
  EXPECT_EQ(key_label(""), "");
}

TEST(EditorDialogs, CaptionsFollowTheDialogAndTheOffsetOption) {
  EXPECT_EQ(coordinate_captions(false).x, "X坐标移动位置：");
  EXPECT_EQ(coordinate_captions(false).y, "Y坐标移动位置：");
  EXPECT_EQ(coordinate_captions(true).x, "X坐标偏移位置：");
  EXPECT_EQ(coordinate_captions(true).y, "Y坐标偏移位置：");
  // The chooser's own table supplies the dialogs, so a new button has its captions checked as
  // well. Combo is the one dialog with a different delay caption.
  for (const auto& b : kChooserButtons) {
    EXPECT_TRUE(dialog_caption(b.dialog).ends_with(" - 霜岭编程"));
    EXPECT_EQ(delay_caption(b.dialog), b.dialog == ActionDialog::Combo ? "动作完成前延时：" : "动作之前等待：");
  }
  EXPECT_EQ(dialog_caption(ActionDialog::Key), "键盘动作 - 霜岭编程");
}

// Modify opens the dialog that made the row, showing what the row holds.
TEST(EditorDialogs, ARowReadsBackAsTheFieldsOfTheDialogThatMadeIt) {
  MouseMoveFields move{"512", "384", false, "700"};
  MouseMoveFields offset{"-20", "10", true, "0"};
  MouseClickFields click{1, 3, "250"};
  KeyFields key{"13", 2, "50"};
  ComboFields combo{"18", "115", "1000"};
  // ASSERT_TRUE cannot be used in a lambda that returns a value, so a failed read is reported and
  // a mouse move is returned instead; std::get for another field type then throws.
  auto back = [](const script::Row& row) {
    const auto f = fields_of(row);
    EXPECT_TRUE(f.has_value()) << row.action;
    return f.value_or(RowFields{ActionDialog::MouseMove, MouseMoveFields{}});
  };
  EXPECT_EQ(submit(move).row.action, "y-512,384:700;");
  EXPECT_EQ(std::get<MouseMoveFields>(back(submit(move).row).fields), move);
  EXPECT_EQ(std::get<MouseMoveFields>(back(submit(offset).row).fields), offset);
  EXPECT_EQ(std::get<MouseClickFields>(back(submit(click).row).fields), click);
  EXPECT_EQ(std::get<KeyFields>(back(submit(key).row).fields), key);
  EXPECT_EQ(std::get<ComboFields>(back(submit(combo).row).fields), combo);
  EXPECT_EQ(back({"j2-17,49:300;", "typed by hand"}).dialog, ActionDialog::Combo);

  // Rows no dialog makes open the chooser's dialog with its usual fields.
  for (const char* action : {"", "hello", "S-1,1:100;", "s-5,1:100;", "s-1,9:100;", "j-13,7:100;", "y-a,1:100;",
                             "j2-17,x:100;", "y-1,1:1;y-2,2:2;"})
    EXPECT_FALSE(fields_of({action, ""}).has_value()) << action;
}

// "相对窗口" makes window rows from the picked window and the point; modify opens them again in the
// dialog that made them, "后台点击" included.
TEST(EditorDialogs, WindowTargetsMakeWindowRowsThatReadBack) {
  // The flags are on, then background, which turns "wc-" into "bc-". The action line holds the
  // title as percent-encoded UTF-8, three bytes for each of these characters, while the
  // description shows it plain.
  const WindowTarget notepad{true, false, "Notepad", "记事本"};
  MouseMoveFields move{"50", "60", false, "1000", notepad};
  MouseClickFields click{0, 0, "1000", notepad, "50", "60"};
  // Button 1 and state 2 end the action as "2|3". With the last text empty, the description names
  // the window "Cls".
  MouseClickFields background{1, 2, "20", {true, true, "Cls", ""}, "-5", ""};
  EXPECT_EQ(submit(move).row, (script::Row{"wm-Notepad|%E8%AE%B0%E4%BA%8B%E6%9C%AC,50|60:1000;",
                                           "1000毫秒后: 窗口移动 > 记事本 (50,60)"}));
  EXPECT_EQ(submit(click).row, (script::Row{"wc-Notepad|%E8%AE%B0%E4%BA%8B%E6%9C%AC,50|60|1|1:1000;",
                                            "1000毫秒后: 窗口点击 > 记事本 (50,60) 左键单击"}));
  const auto submitted = submit(background);
  EXPECT_EQ(submitted.row, (script::Row{"bc-Cls|,-5|0|2|3:20;", "20毫秒后: 后台点击 > Cls (-5,0) 右键按下"}));
  EXPECT_EQ(submitted.fields.y, "0");  // an empty box filled in, as the dialog then shows

  EXPECT_EQ(std::get<MouseMoveFields>(fields_of(submit(move).row)->fields), move);
  EXPECT_EQ(std::get<MouseClickFields>(fields_of(submit(click).row)->fields), click);
  // Compared with submitted.fields, not background: y went in empty and came out as "0".
  EXPECT_EQ(std::get<MouseClickFields>(fields_of(submitted.row)->fields), submitted.fields);
  EXPECT_EQ(fields_of(submitted.row)->dialog, ActionDialog::MouseClick);
  EXPECT_FALSE(fields_of({"wc-a|b,1|2|7|1:3;", ""}).has_value());

  // Off, the target changes nothing.
  MouseClickFields off = click;
  // The target's texts and the point stay in the fields; clearing this flag alone brings back the
  // plain "s-" row, which has no point.
  off.window.on = false;
  EXPECT_EQ(submit(off).row.action, "s-1,1:1000;");
  EXPECT_EQ(window_target_text(notepad), "记事本 [Notepad]");
  EXPECT_EQ(window_target_text({}), "");
}

}  // namespace
}  // namespace sk::editor
