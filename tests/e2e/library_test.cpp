// The script library on the real exe: start-up selection and load, refresh on opening the list,
// deletion, and which file names count as scripts.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver.h"

using namespace e2e;

namespace {

std::string script(int round, std::initializer_list<std::pair<const char*, const char*>> rows) {
  std::string s = "# e2e\r\n\r\n\r\n[config]\r\nshuangling=x\r\nbuild_time=2024-01-02 03:04:05\r\nround=";
  s += std::to_string(round);
  s += "\r\n";
  int i = 1;
  for (const auto& [task, des] : rows) {
    s += '[';
    s += std::to_string(i++);
    s += "]\r\ntask=";
    s += task;
    s += "\r\ntask_des=";
    s += des;
    s += "\r\n";
  }
  return s;
}

std::vector<std::string> rows_of(const Control& list) {
  std::vector<std::string> out;
  for (int r = 0; r < list.list_count(); ++r) {
    std::string row = list.list_cell(r, 0);
    row += '|';
    row += list.list_cell(r, 1);
    out.push_back(row);
  }
  return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(Library, StartupLoadsTheFirstListedScriptAndOpeningTheListRefreshesIt) {
  ProgramDir dir;
  const std::string a = script(3, {{"j-65,0:100;", "a1"}, {"s-1,1:200;", "a2"}});
  const std::string b = script(5, {{"y-10,20:300;", "b1"}});
  dir.write("zuroro_a.ini", a);
  dir.write("ZURORO_B.INI", b);
  dir.write("my_zuroro.ini", a);
  dir.write("zuroro_c.txt", a);
  App app = App::start(dir);
  const Control combo = app.control("组合框_脚本列表");
  const Control list = app.control("超级列表框1");

  auto items = combo.combo_items();
  EXPECT_EQ(sorted(items), (std::vector<std::string>{"ZURORO_B.INI", "zuroro_a.ini"}));
  ASSERT_EQ(combo.combo_selection(), 0);
  const bool a_first = items[0] == "zuroro_a.ini";
  EXPECT_EQ(rows_of(list), a_first ? (std::vector<std::string>{"j-65,0:100;|a1", "s-1,1:200;|a2"})
                                   : (std::vector<std::string>{"y-10,20:300;|b1"}));
  EXPECT_EQ(app.control("循环次数_编辑框").text(), a_first ? "3" : "5");
  EXPECT_EQ(list.list_column_title(0), "编程动作代码");

  // Choosing the other script loads it.
  combo.select_combo(1);
  EXPECT_EQ(rows_of(list), a_first ? (std::vector<std::string>{"y-10,20:300;|b1"})
                                   : (std::vector<std::string>{"j-65,0:100;|a1", "s-1,1:200;|a2"}));
  EXPECT_EQ(app.control("循环次数_编辑框").text(), a_first ? "5" : "3");

  // A file copied in later shows when the list opens; the rows stay as they were.
  dir.write("zuroro_new.ini", b);
  const auto before = rows_of(list);
  combo.notify_parent(CBN_DROPDOWN);
  EXPECT_EQ(sorted(combo.combo_items()), (std::vector<std::string>{"ZURORO_B.INI", "zuroro_a.ini", "zuroro_new.ini"}));
  EXPECT_EQ(combo.combo_selection(), -1);
  EXPECT_EQ(rows_of(list), before);
}

TEST(Library, DeletingTheSelectedScriptClearsTheRowsAndTheEntry) {
  ProgramDir dir;
  dir.write("zuroro_only.ini", script(2, {{"j-13,0:50;", "enter"}}));
  App app = App::start(dir);
  const Control combo = app.control("组合框_脚本列表");
  const Control list = app.control("超级列表框1");
  ASSERT_EQ(list.list_count(), 1);

  app.control("按钮8").post_click();
  MsgBox box = app.wait_message_box("霜岭软件提醒");
  EXPECT_EQ(box.text, "删除脚本配置文件zuroro_only.ini成功");
  box.press();
  app.sync();
  EXPECT_FALSE(dir.exists("zuroro_only.ini"));
  EXPECT_EQ(list.list_count(), 0);
  EXPECT_EQ(combo.combo_count(), 0);
  EXPECT_EQ(combo.combo_selection(), -1);
}

TEST(Library, EmptyDirectoryLoadsNothing) {
  ProgramDir dir;
  App app = App::start(dir);
  EXPECT_EQ(app.control("组合框_脚本列表").combo_count(), 0);
  EXPECT_EQ(app.control("超级列表框1").list_count(), 0);
  EXPECT_EQ(app.control("循环次数_编辑框").text(), "0");
}

}  // namespace
