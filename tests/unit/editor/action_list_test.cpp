/*
 * Checks where a submitted row lands in the action list, and when the page's buttons refuse to
 * act. EditState carries the mode and the insert position from one dialog to the next: opening a
 * chooser sets the mode, pressing an add button sets the position. One form of place_row works out
 * a Placement from that state, the selection and the row count; the other applies it to the rows
 * and tells whether anything was placed. The selection is passed in at submit, not remembered from
 * when the dialog opened.
 */
#include "editor/action_list.h"

#include <gtest/gtest.h>

#include "editor/texts.h"

namespace sk::editor {
namespace {

using What = Placement::What;

// Sets both values directly; the tests on real rows reach them through the chooser and button
// calls.
EditState state(EditMode mode, InsertPosition position) { return {mode, position}; }

TEST(PlaceRow, FollowsModePositionAndSelectionAtSubmit) {
  struct Case {
    EditMode mode;
    InsertPosition position;
    int selected;
    // The count before the insert, so an insert index equal to it means appending.
    size_t rows;
    Placement want;
  } const cases[] = {
      // "插入选中行后面" with row 2 selected: the new row is row 3; with none selected it is appended.
      {EditMode::Add, InsertPosition::Next, 2, 5, {What::Insert, 3}},
      {EditMode::Add, InsertPosition::Next, -1, 5, {What::Insert, 5}},
      {EditMode::Add, InsertPosition::Next, 4, 5, {What::Insert, 5}},  // after the last row
      {EditMode::Add, InsertPosition::End, 2, 5, {What::Insert, 5}},
      {EditMode::Add, InsertPosition::End, -1, 0, {What::Insert, 0}},
      {EditMode::Add, InsertPosition::Next, -1, 0, {What::Insert, 0}},
      // A stale selection past the end counts as none.
      {EditMode::Add, InsertPosition::Next, 7, 5, {What::Insert, 5}},
      // Change replaces the selected row; the insert position plays no part.
      {EditMode::Change, InsertPosition::Next, 2, 5, {What::Replace, 2}},
      {EditMode::Change, InsertPosition::End, 0, 1, {What::Replace, 0}},
      {EditMode::Change, InsertPosition::End, -1, 5, {What::Nothing, 0}},
      {EditMode::Change, InsertPosition::End, 5, 5, {What::Nothing, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_row(state(c.mode, c.position), c.selected, c.rows), c.want)
        << "mode " << static_cast<int>(c.mode) << " position " << static_cast<int>(c.position) << " selected "
        << c.selected << " rows " << c.rows;
  }
}

class ActionListTest : public ::testing::Test {
 protected:
  // Built afresh for each test, so a test may change it freely; the descriptions tell the rows
  // apart.
  std::vector<script::Row> rows_{{"y-1,0:1000;", "a"}, {"s-1,1:200;", "b"}, {"j-13,0:300;", "c"}};
};

TEST_F(ActionListTest, RepeatedSubmitsAfterOneRowLandInReverseOrder) {
  EditState edit;
  edit.add_chooser_opened();
  edit.add_button_pressed(true);
  // The selection stays on row 0, so each row goes in at index 1 and pushes the earlier ones down:
  // 1, then 2 1, then 3 2 1.
  for (const char* d : {"1", "2", "3"}) EXPECT_TRUE(place_row(rows_, edit, 0, {"s-1,1:1;", d}));
  ASSERT_EQ(rows_.size(), 6u);
  EXPECT_EQ(rows_[0].description, "a");
  EXPECT_EQ(rows_[1].description, "3");
  EXPECT_EQ(rows_[2].description, "2");
  EXPECT_EQ(rows_[3].description, "1");
  EXPECT_EQ(rows_[4].description, "b");
}

TEST_F(ActionListTest, ModeAndPositionKeepTheirLastSetting) {
  EditState edit;
  edit.add_chooser_opened();
  edit.add_button_pressed(true);
  edit.modify_chooser_opened();  // the position stays "next" for the next add
  EXPECT_TRUE(place_row(rows_, edit, 1, {"y-5,5:1;", "changed"}));
  EXPECT_EQ(rows_[1], (script::Row{"y-5,5:1;", "changed"}));
  ASSERT_EQ(rows_.size(), 3u);

  // Reopening the add chooser changes the mode back but not the position, so the row still goes
  // after row 0, to index 1.
  edit.add_chooser_opened();
  EXPECT_TRUE(place_row(rows_, edit, 0, {"y-6,6:1;", "added"}));
  EXPECT_EQ(rows_[1].description, "added");

  // false means the end of the list; the selected row 0 then plays no part.
  edit.add_button_pressed(false);
  EXPECT_TRUE(place_row(rows_, edit, 0, {"y-7,7:1;", "last"}));
  EXPECT_EQ(rows_.back().description, "last");
}

TEST_F(ActionListTest, ChangeReplacesTheRowSelectedAtSubmitOrNothing) {
  EditState edit;
  edit.modify_chooser_opened();
  // The dialog was opened with row 0 selected; the user then selected row 2 before submitting.
  EXPECT_TRUE(place_row(rows_, edit, 2, {"y-9,9:1;", "new"}));
  EXPECT_EQ(rows_[0].description, "a");
  EXPECT_EQ(rows_[2], (script::Row{"y-9,9:1;", "new"}));

  const auto before = rows_;
  EXPECT_FALSE(place_row(rows_, edit, -1, {"y-1,1:1;", "x"}));
  EXPECT_EQ(rows_, before);
}

TEST_F(ActionListTest, DeleteTakesTheSelectedRowOnly) {
  EXPECT_FALSE(delete_row(rows_, -1));
  // 3 is one past the last index of the three rows.
  EXPECT_FALSE(delete_row(rows_, 3));
  EXPECT_TRUE(delete_row(rows_, 1));
  ASSERT_EQ(rows_.size(), 2u);
  EXPECT_EQ(rows_[1].description, "c");
  // The list closes up after a delete, so row 0 is a different row each time.
  EXPECT_TRUE(delete_row(rows_, 0));
  EXPECT_TRUE(delete_row(rows_, 0));
  EXPECT_TRUE(rows_.empty());
  // Deleting the last row leaves nothing to save.
  EXPECT_TRUE(save_refusal(rows_.size()).has_value());
}

TEST(PageButtons, RefuseWithoutASelectedRowOrWithoutRows) {
  // No refusal is nullopt. modify and delete take the selected index, where 0 is a valid row; save
  // takes the row count, where 0 means there is nothing to save.
  EXPECT_EQ(modify_refusal(0), std::nullopt);
  EXPECT_EQ(delete_refusal(3), std::nullopt);
  EXPECT_EQ(save_refusal(1), std::nullopt);

  const auto modify = modify_refusal(-1);
  ASSERT_TRUE(modify);
  EXPECT_EQ(modify->text, "您需要在编程列表中点击选中一条动作，才可以使用此功能");
  EXPECT_EQ(modify->title, "无法执行");
  EXPECT_EQ(modify->icon, script::MessageIcon::Warning);

  const auto remove = delete_refusal(-1);
  ASSERT_TRUE(remove);
  EXPECT_EQ(remove->text, "您需要在编程列表中点击选中一条动作，才可以执行删除");
  EXPECT_EQ(remove->title, "无法执行");
  EXPECT_EQ(remove->icon, script::MessageIcon::Information);

  const auto save = save_refusal(0);
  ASSERT_TRUE(save);
  EXPECT_EQ(save->text, "请添加模拟动作后再进行保存！");
  EXPECT_EQ(save->title, "温馨提示");
  EXPECT_EQ(save->icon, script::MessageIcon::Warning);
}

TEST(Choosers, BothOpenTheDialogsInButtonOrder) {
  const ActionDialog order[] = {ActionDialog::MouseMove, ActionDialog::MouseClick, ActionDialog::Key,
                                ActionDialog::Combo, ActionDialog::Screen};
  // Keeps the loop inside order: a button added to the table stops the build until its dialog is
  // listed here.
  static_assert(std::size(order) == kChooserButtons.size());
  for (size_t i = 0; i < kChooserButtons.size(); ++i) {
    EXPECT_EQ(kChooserButtons[i].dialog, order[i]);
    // "添加鼠标移动" / "->鼠标移动": the same action named in both choosers.
    EXPECT_EQ(kChooserButtons[i].add_caption.substr(std::string_view("添加").size()),
              kChooserButtons[i].modify_caption.substr(2));
  }
}

}  // namespace
}  // namespace sk::editor
