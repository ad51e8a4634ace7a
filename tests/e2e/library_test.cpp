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
  EXPECT_EQ(list_rows(list), a_first ? (std::vector<std::string>{"j-65,0:100;|a1", "s-1,1:200;|a2"})
                                   : (std::vector<std::string>{"y-10,20:300;|b1"}));
  EXPECT_EQ(app.control("循环次数_编辑框").text(), a_first ? "3" : "5");
  EXPECT_EQ(list.list_column_title(0), "编程动作代码");

  // Choosing the other script loads it.
  combo.select_combo(1);
  EXPECT_EQ(list_rows(list), a_first ? (std::vector<std::string>{"y-10,20:300;|b1"})
                                   : (std::vector<std::string>{"j-65,0:100;|a1", "s-1,1:200;|a2"}));
  EXPECT_EQ(app.control("循环次数_编辑框").text(), a_first ? "5" : "3");

  // A file copied in later shows when the list opens; the rows stay as they were.
  dir.write("zuroro_new.ini", b);
  const auto before = list_rows(list);
  combo.notify_parent(CBN_DROPDOWN);
  EXPECT_EQ(sorted(combo.combo_items()), (std::vector<std::string>{"ZURORO_B.INI", "zuroro_a.ini", "zuroro_new.ini"}));
  EXPECT_EQ(combo.combo_selection(), -1);
  EXPECT_EQ(list_rows(list), before);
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

// A delete the system reports as done but that leaves the file (an immutable file, as root) is a
// failure: the failure message, and the rows and the entry stay.
TEST(Library, ADeleteThatLeavesTheFileIsReportedAsFailed) {
  ProgramDir dir;
  dir.write("zuroro_kept.ini", script(2, {{"j-13,0:50;", "enter"}}));
  const std::string file = unix_path(dir.file("zuroro_kept.ini"));
  if (run_unix("chattr +i " + sh_quote(file)).status != 0) GTEST_SKIP() << "no immutable files on this file system";
  struct Mutable {
    std::string f;
    ~Mutable() { run_unix("chattr -i " + sh_quote(f)); }
  } restore{file};
  App app = App::start(dir);
  app.control("按钮8").post_click();
  MsgBox box = app.wait_message_box("霜岭软件提醒");
  EXPECT_EQ(box.text, "删除脚本配置文件zuroro_kept.ini失败");
  box.press();
  app.sync();
  EXPECT_TRUE(dir.exists("zuroro_kept.ini"));
  EXPECT_EQ(app.control("超级列表框1").list_count(), 1);
  EXPECT_EQ(app.control("组合框_脚本列表").combo_count(), 1);
}

// A script past the row limit is refused with a message and leaves the rows as they were; a large
// one within it loads on a worker while the window keeps answering.
TEST(Library, OversizedScriptIsRefusedAndALargeOneLoadsWithoutFreezing) {
  ProgramDir dir;
  dir.write("zuroro_a.ini", script(2, {{"j-13,0:50;", "enter"}}));
  std::string huge;
  huge.reserve(3'100'000);
  for (int i = 0; i < 1'000'001; ++i) huge += "[1]";
  dir.write("zuroro_huge.ini", huge);
  std::string large = "[config]\r\nround=4\r\n";
  for (int i = 1; i <= 60'000; ++i)
    large += "[" + std::to_string(i) + "]\r\ntask=j-65,0:" + std::to_string(i) + ";\r\ntask_des=r\r\n";
  dir.write("zuroro_large.ini", large);
  App app = App::start(dir);
  const Control combo = app.control("组合框_脚本列表");
  const Control list = app.control("超级列表框1");
  const auto items = combo.combo_items();
  auto index_of = [&](const std::string& name) {
    return static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin());
  };
  combo.select_combo(index_of("zuroro_a.ini"));
  ASSERT_TRUE(wait_until([&] { return list.list_count() == 1; }, 5000ms));

  combo.send(CB_SETCURSEL, static_cast<WPARAM>(index_of("zuroro_huge.ini")));
  Control(GetParent(combo.hwnd())).post(WM_COMMAND, MAKEWPARAM(control_id("组合框_脚本列表"), CBN_SELCHANGE),
                                        reinterpret_cast<LPARAM>(combo.hwnd()));
  MsgBox box = app.wait_message_box("霜岭软件提醒", 15000ms);
  EXPECT_NE(box.text.find("zuroro_huge.ini"), std::string::npos) << box.text;
  box.press();
  EXPECT_EQ(list.list_count(), 1);
  EXPECT_EQ(app.control("循环次数_编辑框").text(), "2");

  combo.select_combo(index_of("zuroro_large.ini"));  // returns while the worker reads
  app.sync();
  ASSERT_TRUE(wait_until([&] { return list.list_count() == 60'000; }, 20000ms)) << list.list_count();
  EXPECT_EQ(list.list_cell(59'999, 0), "j-65,0:60000;");
  EXPECT_EQ(app.control("循环次数_编辑框").text(), "4");
}

TEST(Library, EmptyDirectoryLoadsNothing) {
  ProgramDir dir;
  App app = App::start(dir);
  EXPECT_EQ(app.control("组合框_脚本列表").combo_count(), 0);
  EXPECT_EQ(app.control("超级列表框1").list_count(), 0);
  EXPECT_EQ(app.control("循环次数_编辑框").text(), "0");
}

}  // namespace
