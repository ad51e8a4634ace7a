// The script editor on the real exe: rows built from the dialogs and placed by the chooser's rule,
// the page buttons' refusals, quick edit, the save dialog writing a script that loads back, and the
// viewer.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "driver.h"
#include "ui/dialog_win.h"

using namespace e2e;

namespace {

struct Editor : ::testing::Test {
  void start(const std::vector<std::string>& rows = {}) {
    if (!rows.empty()) dir.write("zuroro_base.ini", script_file(2, rows));
    app.emplace(App::start(dir));
    app->control("button_do_code").click();
  }
  Control list() const { return app->control("超级列表框1"); }
  // Opens a chooser from its page button and an editor dialog from it; returns the dialog.
  HWND open(const char* page_button, const char* chooser_caption, const char* chooser_button, const char* caption,
            bool after_selected = false) {
    app->control(page_button).post_click();  // the chooser is modal
    HWND chooser = app->wait_window(chooser_caption);
    if (after_selected) app->control_in(chooser, "添加动作/单选框2").click();
    app->control_in(chooser, chooser_button).post_click();
    HWND dialog = app->wait_window(caption);
    EXPECT_FALSE(app->has_window(chooser_caption)) << "the chooser stayed open";
    return dialog;
  }
  HWND add(const char* button, const char* caption, bool after_selected = false) {
    return open("动作按钮1", "添加动作 - 霜岭编程", button, caption, after_selected);
  }
  void submit(HWND dialog) const { app->control_in(dialog, "动作/按钮3").click(); }
  // A real double click on the first row opens quick edit for it.
  // A real click on a row of the list (it takes the focus and selects that row); a row past the last
  // clicks the empty part below the rows. A second click on the same row waits the double-click time
  // out: a double click opens the row's quick edit, which takes the keys meant for the list.
  void click_row(int row) const {
    app->activate();
    const POINT at = row_point(row);
    const ULONGLONG since = GetTickCount64() - last_click_at_;
    if (at.x == last_click_.x && at.y == last_click_.y && since <= GetDoubleClickTime())
      Sleep(static_cast<DWORD>(GetDoubleClickTime() - since + 50));
    xdo::click(at);
    last_click_ = at;
    last_click_at_ = GetTickCount64();
    app->sync();
  }
  // The middle of a row on screen, moved down by `below` pixels.
  POINT row_point(int row, int below = 0) const {
    const RECT r = list().screen_rect();
    const RECT header = Control(reinterpret_cast<HWND>(list().send(LVM_GETHEADER))).screen_rect();
    const int height = HIWORD(list().send(LVM_GETITEMSPACING, TRUE));
    return {r.left + 30, header.bottom + height * row + height / 2 + below};
  }
  // The question before unsaved rows are replaced, answered.
  void answer_unsaved(int answer) const {
    const MsgBox box = app->wait_message_box("霜岭软件提醒");
    EXPECT_EQ(box.text, "当前脚本已修改，是否保存？");
    box.press(answer);
    app->sync();
  }
  void clear_answering(int answer) const {
    app->control("动作按钮x").post_click();
    answer_unsaved(answer);
  }
  bool marked_modified() const { return app->control("标签_脚本已修改").visible(); }
  // Keys typed into the list, each awaited until the app has handled it.
  void keys(std::string_view keys) const {
    xdo::key(keys);
    app->sync();
  }
  HWND quick_edit_first_row() const {
    list().select_list_row(0);
    app->activate();
    const RECT r = list().screen_rect();
    const RECT header = Control(reinterpret_cast<HWND>(list().send(LVM_GETHEADER))).screen_rect();
    xdo::click({r.left + 30, header.bottom + 8}, 1, 2);
    return app->wait_window("第【1】行编程动作修改 - 霜岭编程");
  }
  ProgramDir dir;
  std::optional<App> app;
  mutable POINT last_click_{-1, -1};
  mutable ULONGLONG last_click_at_ = 0;
};

TEST_F(Editor, KeyDialogSubmittedWithoutAKeyAddsTheDefaultRowAndStaysOpen) {
  start();
  HWND key = add("动作选择/按钮x3", "键盘动作 - 霜岭编程");
  EXPECT_EQ(app->control_in(key, "动作/编辑框jm").text(), "48");
  EXPECT_EQ(app->control_in(key, "动作/标签1").text(), "0键");
  app->control_in(key, "动作/编辑框ys").set_text("");
  submit(key);
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{"j-48,0:1000;|1000毫秒后: 按键0键 > 敲击一次"}));
  EXPECT_EQ(app->control_in(key, "动作/编辑框ys").text(), "1000") << "the empty delay was not filled in";
  EXPECT_TRUE(app->has_window("键盘动作 - 霜岭编程"));

  // The combination dialog's defaults, and a key typed into its first box.
  HWND combo = add("动作选择/按钮x4", "组合键动作 - 霜岭编程");
  EXPECT_EQ(app->control_in(combo, "动作/标签1").text(), "Ctrl键");
  EXPECT_EQ(app->control_in(combo, "动作/标签2").text(), "1键");
  submit(combo);
  activate(combo);
  xdo::click(app->control_in(combo, "动作/编辑框jm1").screen_center());
  xdo::key("F5");
  ASSERT_TRUE(wait_until([&] { return app->control_in(combo, "动作/编辑框jm1").text() == "116"; }, 3000ms));
  EXPECT_EQ(app->control_in(combo, "动作/标签1").text(), "F5键");
  submit(combo);
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{"j-48,0:1000;|1000毫秒后: 按键0键 > 敲击一次",
                                                        "j2-17,49:1000;|1000毫秒后: 组合键Ctrl键+1键",
                                                        "j2-116,49:1000;|1000毫秒后: 组合键F5键+1键"}));
}

// The code boxes take every key for themselves: Enter, Tab, Esc, both Alt keys, F10 and the Windows
// key show as codes, no row is added and the dialog stays; Alt in one box and F4 in the other build
// the combination the dialog's advice names.
TEST_F(Editor, CodeBoxesCaptureTheKeysADialogWouldTakeForItself) {
  start();
  HWND key = add("动作选择/按钮x3", "键盘动作 - 霜岭编程");
  const Control code = app->control_in(key, "动作/编辑框jm");
  activate(key);
  xdo::click(code.screen_center());
  const struct {
    const char* xkey;
    const char* code;
    const char* name;
  } keys[] = {{"Return", "13", "回车键"}, {"F5", "116", "F5键"},    {"alt", "18", "Alt键"}, {"Tab", "9", "Tab键"},
              {"F10", "121", "F10键"},  {"Escape", "27", "Esc键"}, {"Alt_R", "18", "Alt键"}, {"F5", "116", "F5键"},
              {"super", "91", "Win键"}, {"Return", "13", "回车键"}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.xkey);
    xdo::key(k.xkey);
    // A key after Alt or F10 is not lost to a menu loop: each shows in turn.
    EXPECT_TRUE(wait_until([&] { return code.text() == k.code; }, 3000ms)) << code.text();
    EXPECT_EQ(app->control_in(key, "动作/标签1").text(), k.name);
    EXPECT_EQ(list().list_count(), 0) << "the dialog's default button fired";
  }
  EXPECT_TRUE(app->has_window("键盘动作 - 霜岭编程"));
  // The box the prompt asks to click is white, as a text field.
  const RECT box = code.screen_rect();
  EXPECT_EQ(screen_pixel({box.right - 5, (box.top + box.bottom) / 2}), RGB(255, 255, 255));
  submit(key);
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{"j-13,0:1000;|1000毫秒后: 按键回车键 > 敲击一次"}));

  HWND combo = add("动作选择/按钮x4", "组合键动作 - 霜岭编程");
  activate(combo);
  xdo::click(app->control_in(combo, "动作/编辑框jm1").screen_center());
  xdo::key("alt");
  ASSERT_TRUE(wait_until([&] { return app->control_in(combo, "动作/编辑框jm1").text() == "18"; }, 3000ms));
  xdo::click(app->control_in(combo, "动作/编辑框jm2").screen_center());
  xdo::key("F4");
  ASSERT_TRUE(wait_until([&] { return app->control_in(combo, "动作/编辑框jm2").text() == "115"; }, 3000ms));
  submit(combo);
  EXPECT_EQ(list_rows(list())[1], "j2-18,115:1000;|1000毫秒后: 组合键Alt键+F4键");
}

// An add dialog keeps adding after the modify chooser was opened and cancelled.
TEST_F(Editor, AnOpenAddDialogKeepsItsModeWhenTheModifyChooserIsCancelled) {
  start({"j-65,0:10;", "j-66,0:10;"});
  list().select_list_row(0);
  HWND key = add("动作选择/按钮x3", "键盘动作 - 霜岭编程");
  app->control("动作按钮2").post_click();
  HWND chooser = app->wait_window("修改动作 - 霜岭编程");
  Control(chooser).post(WM_CLOSE);
  ASSERT_TRUE(wait_until([&] { return !app->has_window("修改动作 - 霜岭编程"); }, 3000ms));
  submit(key);
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{"j-65,0:10;|row", "j-66,0:10;|row",
                                                        "j-48,0:1000;|1000毫秒后: 按键0键 > 敲击一次"}));
}

// "插入选中行后面" with row 0 selected: each submit lands right after row 0, so three submits end up
// in reverse order; the selection does not move.
TEST_F(Editor, InsertAfterTheSelectedRowPutsThreeSubmitsInReverseOrder) {
  start({"j-65,0:10;", "j-66,0:10;"});
  list().select_list_row(0);
  HWND click = add("动作选择/按钮x2", "鼠标点击动作 - 霜岭编程", true);
  const Control delay = app->control_in(click, "动作/编辑框ys");
  for (const char* d : {"1", "2", "3"}) {
    delay.set_text(d);
    submit(click);
  }
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{"j-65,0:10;|row", "s-1,1:3;|3毫秒后: 鼠标左键 > 单击",
                                                        "s-1,1:2;|2毫秒后: 鼠标左键 > 单击",
                                                        "s-1,1:1;|1毫秒后: 鼠标左键 > 单击", "j-66,0:10;|row"}));
  EXPECT_EQ(list().list_selection(), 0);
}

// The modify chooser's dialog replaces the row selected when it submits, whatever was selected when
// it opened, and may change the row's kind.
TEST_F(Editor, ModifyReplacesTheRowSelectedAtSubmitTime) {
  start({"j-65,0:10;", "j-66,0:10;"});
  list().select_list_row(1);
  HWND click = open("动作按钮2", "修改动作 - 霜岭编程", "动作选择/按钮x2", "鼠标点击动作 - 霜岭编程");
  list().select_list_row(0);
  app->control_in(click, "动作/组合框1").send(CB_SETCURSEL, 1);
  app->control_in(click, "动作/组合框2").send(CB_SETCURSEL, 2);
  submit(click);
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{"s-2,3:1000;|1000毫秒后: 鼠标右键 > 按下", "j-66,0:10;|row"}));
}

// Modify opens on the row: the dialog that made it shows its values; another dialog shows its usual ones.
TEST_F(Editor, ModifyOpensTheDialogThatMadeTheRowWithItsValues) {
  start({"y-512,384:700;", "s-2,2:30;", "j-13,1:40;"});
  list().select_list_row(0);
  HWND move = open("动作按钮2", "修改动作 - 霜岭编程", "动作选择/按钮x1", "鼠标移动动作 - 霜岭编程");
  EXPECT_EQ(app->control_in(move, "鼠标移动/编辑框1").text(), "512");
  EXPECT_EQ(app->control_in(move, "鼠标移动/编辑框2").text(), "384");
  EXPECT_EQ(app->control_in(move, "鼠标移动/编辑框ys").text(), "700");

  list().select_list_row(1);
  HWND click = open("动作按钮2", "修改动作 - 霜岭编程", "动作选择/按钮x2", "鼠标点击动作 - 霜岭编程");
  EXPECT_EQ(app->control_in(click, "动作/组合框1").combo_selection(), 1);
  EXPECT_EQ(app->control_in(click, "动作/组合框2").combo_selection(), 1);
  EXPECT_EQ(app->control_in(click, "动作/编辑框ys").text(), "30");
  // Submitted unchanged, the row stays what it was.
  submit(click);
  EXPECT_EQ(list_rows(list())[1], "s-2,2:30;|30毫秒后: 鼠标右键 > 双击");

  list().select_list_row(2);
  HWND key = open("动作按钮2", "修改动作 - 霜岭编程", "动作选择/按钮x3", "键盘动作 - 霜岭编程");
  EXPECT_EQ(app->control_in(key, "动作/编辑框jm").text(), "13");
  EXPECT_EQ(app->control_in(key, "动作/组合框1").combo_selection(), 1);
  EXPECT_EQ(app->control_in(key, "动作/编辑框ys").text(), "40");
  HWND combo = open("动作按钮2", "修改动作 - 霜岭编程", "动作选择/按钮x4", "组合键动作 - 霜岭编程");
  EXPECT_EQ(app->control_in(combo, "动作/编辑框ys").text(), "1000");
}

// The list's own keys: duplicate, delete, undo and redo, move, clear and undo, several rows at once.
TEST_F(Editor, ListKeysDuplicateDeleteMoveAndUndoEveryStep) {
  start({"j-65,0:10;", "j-66,0:10;", "j-67,0:10;"});
  const std::vector<std::string> a{"j-65,0:10;|row", "j-66,0:10;|row", "j-67,0:10;|row"};
  click_row(0);
  keys("ctrl+d");
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{a[0], a[0], a[1], a[2]}));
  EXPECT_EQ(list().list_selection(), 1) << "the copy is selected";
  keys("Delete");
  EXPECT_EQ(list_rows(list()), a);
  keys("ctrl+z ctrl+z");
  EXPECT_EQ(list_rows(list()), a);
  EXPECT_EQ(list().list_selection(), 0) << "the selection of the first step comes back";
  keys("ctrl+y");
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{a[0], a[0], a[1], a[2]}));
  keys("ctrl+Down");
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{a[0], a[1], a[0], a[2]}));
  EXPECT_EQ(list().list_selection(), 2) << "the moved row stays selected";

  clear_answering(IDNO);  // 清空动作 asks: the rows differ from the file
  EXPECT_EQ(list().list_count(), 0);
  click_row(0);
  keys("ctrl+z");
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{a[0], a[1], a[0], a[2]}));

  // Two rows selected with Shift: the button deletes both, as the key does.
  click_row(1);
  keys("shift+Down");
  app->control("动作按钮3").click();
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{a[0], a[2]}));
  click_row(0);
  keys("ctrl+a Delete");
  EXPECT_EQ(list().list_count(), 0);
  keys("ctrl+z");
  EXPECT_EQ(list().list_count(), 2);
}

// Rows dragged in the list move where the button is released, as one step of the history.
TEST_F(Editor, DraggedRowsMoveWhereTheyAreDropped) {
  start({"j-65,0:10;", "j-66,0:10;", "j-67,0:10;"});
  const std::vector<std::string> a{"j-65,0:10;|row", "j-66,0:10;|row", "j-67,0:10;|row"};
  app->activate();
  xdo::drag(row_point(0), row_point(2, 4));  // the lower half of the last row: below it
  app->sync();
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{a[1], a[2], a[0]}));
  EXPECT_EQ(list().list_selection(), 2);
  keys("ctrl+z");
  EXPECT_EQ(list_rows(list()), a);
  xdo::drag(row_point(2), row_point(0, -4));  // the upper half of the first row: above it
  app->sync();
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{a[2], a[0], a[1]}));
}

// Rows copied from one script paste into another whole; text from elsewhere gives its action lines.
TEST_F(Editor, RowsCopyAndPasteAsTextBetweenScriptsAndOtherTextIsCounted) {
  dir.write("zuroro_other.ini", script_file(1, {"s-1,1:20;"}));
  start({"j-65,0:10;", "j-66,0:10;", "j-67,0:10;"});
  const Control combo = app->control("组合框_脚本列表");
  ASSERT_EQ(combo.combo_items().size(), 2u);
  const int base = combo.combo_items()[0] == "zuroro_base.ini" ? 0 : 1;
  combo.select_combo(base);
  app->sync();
  click_row(1);
  keys("shift+Down ctrl+c");
  EXPECT_EQ(sk::ui::clipboard_text(nullptr), L"j-66,0:10;\trow\r\nj-67,0:10;\trow\r\n");

  combo.select_combo(1 - base);
  EXPECT_TRUE(wait_until([&] { return list().list_count() == 1; }));
  click_row(5);  // below the rows: nothing selected, the rows go at the end
  keys("ctrl+v");
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{"s-1,1:20;|row", "j-66,0:10;|row", "j-67,0:10;|row"}));

  ASSERT_TRUE(sk::ui::set_clipboard_text(nullptr, L"j2-17,49:300;\tcopy all\r\nnot a row\r\n\r\ny-1,2:3;\r\n"));
  click_row(6);  // not where the last click was: two clicks there in time make a double click
  xdo::key("ctrl+v");
  const MsgBox box = app->wait_message_box("霜岭编程");
  EXPECT_EQ(box.text, "已粘贴 2 行动作，跳过 1 行不是动作代码的文字。");
  box.press();
  app->sync();
  EXPECT_EQ(list().list_count(), 5);
  EXPECT_EQ(list_rows(list())[3], "j2-17,49:300;|copy all");
  EXPECT_EQ(list_rows(list())[4], "y-1,2:3;|");
}

// Rows that differ from their file are never dropped unasked: another script, 清空动作 and the exit
// ask; Cancel keeps rows and selection, 否 drops them, 是 saves first (asking before replacing the
// file). The "*" beside the script's name follows undo and redo back to the saved rows.
TEST_F(Editor, UnsavedRowsAreAskedAboutBeforeTheyAreReplaced) {
  dir.write("zuroro_other.ini", script_file(1, {"s-1,1:20;"}));
  start({"j-65,0:10;", "j-66,0:10;", "j-67,0:10;"});
  const Control combo = app->control("组合框_脚本列表");
  const int base = combo.combo_items()[0] == "zuroro_base.ini" ? 0 : 1;
  combo.select_combo(base);
  EXPECT_TRUE(wait_until([&] { return list().list_count() == 3; }));
  EXPECT_FALSE(marked_modified());
  click_row(0);
  keys("Delete");
  EXPECT_TRUE(marked_modified());
  click_row(1);

  combo.post_select_combo(1 - base);
  answer_unsaved(IDCANCEL);
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{"j-66,0:10;|row", "j-67,0:10;|row"}));
  EXPECT_EQ(list().list_selection(), 1);
  EXPECT_EQ(combo.combo_selection(), base) << "the choice goes back to the script the rows came from";
  click_row(1);
  keys("ctrl+z");
  EXPECT_FALSE(marked_modified()) << "undone back to the file's rows";
  keys("ctrl+y");
  EXPECT_TRUE(marked_modified());

  combo.post_select_combo(1 - base);
  answer_unsaved(IDNO);
  EXPECT_TRUE(wait_until([&] { return list_rows(list()) == std::vector<std::string>{"s-1,1:20;|row"}; }));
  EXPECT_FALSE(marked_modified());
  EXPECT_EQ(dir.read("zuroro_base.ini"), script_file(2, {"j-65,0:10;", "j-66,0:10;", "j-67,0:10;"}));

  // 是: the save dialog, the question before replacing the file, then the clear.
  click_row(0);
  keys("ctrl+d");
  clear_answering(IDYES);
  HWND save = app->wait_window("生成脚本 - 霜岭编程");
  EXPECT_EQ(app->control_in(save, "生成脚本/编辑框1").text(), "zuroro_other.ini");
  app->control_in(save, "生成脚本/按钮1").post_click();
  const MsgBox replace = app->wait_message_box("霜岭软件提醒");
  EXPECT_EQ(replace.text, "zuroro_other.ini 已存在，是否替换？");
  replace.press(IDYES);
  const MsgBox saved = app->wait_message_box("霜岭软件提醒");
  EXPECT_EQ(saved.text, "zuroro_other.ini：保存完毕！");
  saved.press();
  EXPECT_TRUE(wait_until([&] { return list().list_count() == 0; }));
  EXPECT_NE(dir.read("zuroro_other.ini").find("[2]\r\ntask=s-1,1:20;"), std::string::npos);

  // The exit: Cancel keeps the program, 否 ends it.
  click_row(0);
  keys("ctrl+z");  // the saved rows again
  EXPECT_FALSE(marked_modified());
  keys("ctrl+d");
  app->window().post(WM_CLOSE);
  answer_unsaved(IDCANCEL);
  EXPECT_TRUE(app->running());
  app->window().post(WM_CLOSE);
  answer_unsaved(IDNO);
  EXPECT_EQ(app->wait_exit(), std::optional<DWORD>(0));
}

TEST_F(Editor, PageButtonsRefuseWithoutARowAndDeleteAndClearWithout) {
  start({"j-65,0:10;", "j-66,0:10;"});
  list().select_list_row(-1);
  struct Refusal {
    const char* button;
    const char* title;
    const char* text;
  } const refusals[] = {
      {"动作按钮2", "无法执行", "您需要在编程列表中点击选中一条动作，才可以使用此功能"},
      {"动作按钮3", "无法执行", "您需要在编程列表中点击选中一条动作，才可以执行删除"},
  };
  for (const auto& r : refusals) {
    app->control(r.button).post_click();
    const MsgBox box = app->wait_message_box(r.title);
    EXPECT_EQ(box.text, r.text);
    box.press();
    app->sync();
    EXPECT_EQ(list().list_count(), 2) << r.button;
  }
  list().select_list_row(0);
  app->control("动作按钮3").click();
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{"j-66,0:10;|row"}));
  clear_answering(IDNO);
  EXPECT_EQ(list().list_count(), 0);
  app->control("按钮6").post_click();
  const MsgBox box = app->wait_message_box("温馨提示");
  EXPECT_EQ(box.text, "请添加模拟动作后再进行保存！");
  box.press();
}

// A real double click on a row opens quick edit for it; a text without an action line is refused and
// the dialog stays; one with an action line inside is stored exactly as typed.
TEST_F(Editor, QuickEditRefusesTextWithoutAnActionLineAndStoresTheRestAsTyped) {
  start({"j-65,0:10;", "j-66,0:10;"});
  HWND edit = quick_edit_first_row();
  EXPECT_EQ(app->control_in(edit, "快速修改/编辑框1").text(), "j-65,0:10;");
  app->control_in(edit, "快速修改/编辑框1").set_text("s-1,1:200");
  app->control_in(edit, "快速修改/按钮1").post_click();
  MsgBox box = app->wait_message_box("无法保存");
  EXPECT_EQ(box.text, "您修改的代码不符合规范，因此无法更新！");
  box.press();
  EXPECT_TRUE(app->has_window("第【1】行编程动作修改 - 霜岭编程"));
  app->control_in(edit, "快速修改/编辑框1").set_text("note s-1,1:200; more");
  app->control_in(edit, "快速修改/编辑框2").set_text("my note");
  app->control_in(edit, "快速修改/按钮1").post_click();
  ASSERT_TRUE(wait_until([&] { return !app->has_window("第【1】行编程动作修改 - 霜岭编程"); }, 3000ms));
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{"note s-1,1:200; more|my note", "j-66,0:10;|row"}));
}

// The save dialog proposes the selected script, writes the rows in the script format, and the new
// file shows selected in the script list and loads back the same rows.
TEST_F(Editor, SavedScriptIsWrittenExactlyListedAndLoadsBack) {
  start({"j-65,0:10;", "s-1,1:20;"});
  app->control("循环次数_编辑框").set_text("3");
  app->control("按钮6").post_click();
  HWND save = app->wait_window("生成脚本 - 霜岭编程");
  EXPECT_EQ(app->control_in(save, "生成脚本/编辑框1").text(), "zuroro_base.ini");
  EXPECT_EQ(app->control_in(save, "生成脚本/编辑框2").text(), "3");
  app->control_in(save, "生成脚本/编辑框1").set_text("zuroro_made.ini");
  app->control_in(save, "生成脚本/编辑框3").set_text("第一行\r\n second");
  app->control_in(save, "生成脚本/按钮1").post_click();
  const MsgBox box = app->wait_message_box("霜岭软件提醒");
  EXPECT_EQ(box.text, "zuroro_made.ini：保存完毕！");
  box.press();
  ASSERT_TRUE(wait_until([&] { return !app->has_window("生成脚本 - 霜岭编程"); }, 3000ms));

  std::string bytes = dir.read("zuroro_made.ini");
  bytes = std::regex_replace(bytes, std::regex("build_time=[0-9: -]+\r\n"), "build_time=T\r\n");
  EXPECT_EQ(bytes, gbk("# 第一行\r\n#  second\r\n\r\n\r\n[config]\r\nshuangling=霜岭挂机订阅版8.97\r\nbuild_time=T\r\n"
                       "round=3\r\n[1]\r\ntask=j-65,0:10;\r\ntask_des=row\r\n[2]\r\ntask=s-1,1:20;\r\ntask_des=row\r\n"));
  const Control combo = app->control("组合框_脚本列表");
  ASSERT_GE(combo.combo_selection(), 0);
  EXPECT_EQ(combo.combo_items()[static_cast<size_t>(combo.combo_selection())], "zuroro_made.ini");
  const auto before = list_rows(list());
  app->control("动作按钮x").click();  // saved: nothing to ask, and an empty list has nothing to lose
  combo.select_combo(combo.combo_selection());
  EXPECT_EQ(list_rows(list()), before);
  EXPECT_EQ(app->control("循环次数_编辑框").text(), "3");
}

// A name that would leave the program folder or name a device is refused and the dialog stays; a row
// the GBK file cannot hold asks first, and No writes nothing.
TEST_F(Editor, SaveRefusesPathNamesAndAsksBeforeLosingCharacters) {
  start({"j-65,0:10;"});
  app->control("按钮6").post_click();
  HWND save = app->wait_window("生成脚本 - 霜岭编程");
  const Control name = app->control_in(save, "生成脚本/编辑框1");
  for (const char* typed : {"..\\zuroro_a.ini", "C:\\zuroro_b.ini", "sub/zuroro_c.ini", "CON.ini"}) {
    SCOPED_TRACE(typed);
    name.set_text(typed);
    app->control_in(save, "生成脚本/按钮1").post_click();
    const MsgBox box = app->wait_message_box("无法保存");
    EXPECT_EQ(box.text, std::string(typed) +
                            "：脚本名称只能是程序目录里的文件名，不能含有 \\ / : 等字符，也不能是 CON、NUL 等设备名，未保存！");
    box.press();
    app->sync();
    EXPECT_TRUE(app->has_window("生成脚本 - 霜岭编程"));
  }
  app->control_in(save, "生成脚本/按钮2").post_click();
  ASSERT_TRUE(wait_until([&] { return !app->has_window("生成脚本 - 霜岭编程"); }, 3000ms));
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "zuroro_a.ini"));
  EXPECT_FALSE(std::filesystem::exists("C:\\zuroro_b.ini"));
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string f = e.path().filename().string();
    if (f.starts_with("zuroro") || f.starts_with("CON") || f == "sub") files.push_back(f);
  }
  EXPECT_EQ(files, (std::vector<std::string>{"zuroro_base.ini"}));

  // An emoji typed into the row's description through quick edit.
  HWND edit = quick_edit_first_row();
  app->control_in(edit, "快速修改/编辑框2").set_text("笑脸😀");
  app->control_in(edit, "快速修改/按钮1").post_click();
  ASSERT_TRUE(wait_until([&] { return !app->has_window("第【1】行编程动作修改 - 霜岭编程"); }, 3000ms));
  for (int answer : {IDNO, IDYES}) {
    app->control("按钮6").post_click();
    save = app->wait_window("生成脚本 - 霜岭编程");
    app->control_in(save, "生成脚本/编辑框1").set_text("zuroro_emoji.ini");
    app->control_in(save, "生成脚本/按钮1").post_click();
    const MsgBox question = app->wait_message_box("霜岭软件提醒");
    EXPECT_EQ(question.text, "第 1 行含有无法保存的字符，是否用“?”代替后保存？");
    question.press(answer);
    if (answer == IDNO) {
      app->sync();
      EXPECT_FALSE(dir.exists("zuroro_emoji.ini"));
      app->control_in(save, "生成脚本/按钮2").post_click();
      ASSERT_TRUE(wait_until([&] { return !app->has_window("生成脚本 - 霜岭编程"); }, 3000ms));
    }
  }
  const MsgBox saved = app->wait_message_box("霜岭软件提醒");
  EXPECT_EQ(saved.text, "zuroro_emoji.ini：保存完毕！");
  saved.press();
  EXPECT_NE(dir.read("zuroro_emoji.ini").find(gbk("task_des=笑脸?\r\n")), std::string::npos);
}

// The viewer shows the file with its build line; a script of 100,000 rows with comments opens while
// the window keeps answering (the comments are coloured a chunk at a time).
TEST_F(Editor, ViewerShowsTheScriptAndALargeOneKeepsTheWindowAnswering) {
  std::string big = "# a comment\r\n\r\n\r\n[config]\r\nshuangling=霜岭挂机订阅版8.97\r\nbuild_time=2024-01-02 03:04:05\r\n"
                    "round=1\r\n";
  for (int i = 1; i <= 100'000; ++i)
    big += "[" + std::to_string(i) + "]\r\ntask=j-65,0:10;\r\ntask_des=# row " + std::to_string(i) + "\r\n";
  dir.write("zuroro_big.ini", gbk(big));
  start();
  Control(GetParent(app->control("透明标签15").hwnd()))
      .post(WM_COMMAND, MAKEWPARAM(control_id("透明标签15"), STN_CLICKED),
            reinterpret_cast<LPARAM>(app->control("透明标签15").hwnd()));
  HWND viewer = app->wait_window("zuroro_big.ini");
  EXPECT_EQ(app->control_in(viewer, "脚本查看/标签1").text(), "软件构建：霜岭挂机订阅版8.97，构建时间：2024-01-02 03:04:05");
  const Control text = app->control_in(viewer, "脚本查看/代码框");
  // The text arrives a piece at a time; meanwhile every question is answered within two seconds.
  EXPECT_TRUE(wait_until([&] { return text.send(WM_GETTEXTLENGTH, 0, 0, 2000ms) > 3'000'000; }, 120000ms, 200ms));
  for (int i = 0; i < 5; ++i) {
    Control(viewer).send(WM_NULL, 0, 0, 2000ms);  // and while the comments are coloured
    Sleep(100);
  }
  // Made as small as it goes, it keeps its buttons apart and inside.
  SetWindowPos(viewer, nullptr, 0, 0, 60, 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  app->sync();
  RECT client;
  GetClientRect(viewer, &client);
  std::vector<RECT> buttons;
  for (const char* name : {"脚本查看/按钮3", "脚本查看/按钮4", "脚本查看/按钮1", "脚本查看/按钮2"}) {
    RECT b = app->control_in(viewer, name).screen_rect();
    MapWindowPoints(nullptr, viewer, reinterpret_cast<POINT*>(&b), 2);
    EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= client.right && b.bottom <= client.bottom) << name;
    for (const RECT& other : buttons) {
      RECT both;
      EXPECT_FALSE(IntersectRect(&both, &b, &other)) << name << " overlaps another button";
    }
    buttons.push_back(b);
  }
  RECT box = text.screen_rect();
  MapWindowPoints(nullptr, viewer, reinterpret_cast<POINT*>(&box), 2);
  EXPECT_LE(box.bottom, buttons[0].top) << "the text box runs into the buttons";
  EXPECT_GT(box.bottom - box.top, 40);
  Control(viewer).post(WM_CLOSE);
  ASSERT_TRUE(wait_until([&] { return !app->has_window("zuroro_big.ini"); }, 5000ms));
  app->window().send(WM_NULL, 0, 0, 5000ms);  // closing a large viewer does not hold the window
}

}  // namespace
