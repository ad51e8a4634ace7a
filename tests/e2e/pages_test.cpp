// The ten pages on their first showing after a start: each holds what sl.ini says, and a runner's
// hotkey works on a page nobody has shown yet.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "driver.h"

using namespace e2e;

namespace {

// Every value differs from its default, so a page that missed the settings shows it.
constexpr char kSettings[] =
    "[config]\r\nGkey=35\r\nJkey=120\r\nmouse_type=1\r\nkeyboard_type=1\r\nguard_process=game.exe\r\nguard_status=1\r\n"
    "xnkjj=1\r\nplay_speed=200\r\njitter_on=1\r\njitter_delay=25\r\ntimeout_stops=1\r\n[click]\r\ntype=0\r\nkeyboard=A\r\ntimer=250\r\n[LianAn]\r\nk1_key=B\r\nk1_timer=2.5\r\nk1_box=1\r\n"
    "[plugin]\r\nview=local\r\n[plan]\r\nplan_type=task\r\nplan_status=enable\r\n";

constexpr char kScript[] =
    "[config]\r\nround=7\r\n[1]\r\ntask=j-65,0:10;\r\ntask_des=a\r\n[2]\r\ntask=j-66,0:10;\r\ntask_des=b\r\n";

struct Text {
  std::string value;
};
struct Checked {
  bool value;
};
struct ComboSelection {
  int value;
};
struct ListRows {
  int value;
};
using Expected = std::variant<Text, Checked, ComboSelection, ListRows>;

struct Field {
  const char* control;
  Expected expected;
};

struct PageCase {
  const char* button;  // the side-bar button that shows it
  int index;           // its tab
  std::vector<Field> fields;
};

void expect_field(const App& app, const PageCase& page, const Field& f) {
  const Control c = app.control(f.control);
  EXPECT_TRUE(c.visible()) << page.button << ": " << f.control;
  const std::string where = std::string(page.button) + ": " + f.control;
  if (const auto* t = std::get_if<Text>(&f.expected)) {
    EXPECT_EQ(c.text(), t->value) << where;
  } else if (const auto* k = std::get_if<Checked>(&f.expected)) {
    EXPECT_EQ(c.checked(), k->value) << where;
  } else if (const auto* s = std::get_if<ComboSelection>(&f.expected)) {
    EXPECT_EQ(c.combo_selection(), s->value) << where;
  } else if (const auto* r = std::get_if<ListRows>(&f.expected)) {
    EXPECT_EQ(c.list_count(), r->value) << where;
  }
}

TEST(Pages, EachPageShownForTheFirstTimeHoldsTheSettings) {
  ProgramDir dir;
  dir.write("sl.ini", kSettings);
  dir.write("zuroro_pages.ini", kScript);
  App app = App::start(dir);
  const std::vector<PageCase> pages = {
      {"button_do_guaji", 0, {{"h1", Text{"End键"}}, {"button_guaji", Text{"开始（End键）"}}}},
      {"button_do_skp", 1, {{"编辑框_守护进程名称", Text{"game.exe"}}, {"选择框_守护进程", Checked{true}}}},
      {"button_do_reserve", 2, {{"按钮10", Text{"外部窗口控制模块"}}}},
      {"button_do_set", 3,
       {{"编辑框_鼠标类型", Text{"1"}}, {"编辑框_键盘类型", Text{"1"}}, {"选择框9", Checked{true}},
        {"霜岭连点快捷键提示", Text{"F9键"}}}},
      {"button_do_liandian", 4,
       {{"单选框_连点键盘", Checked{true}}, {"单选框_连点鼠标", Checked{false}}, {"编辑框_连点键", Text{"A"}},
        {"编辑框_连点频率", Text{"250"}}}},
      {"button_do_lianan", 5, {{"连按键码_1", Text{"B"}}, {"连按间隔_1", Text{"2.5"}}, {"连按开关_1", Checked{true}}}},
      {"button_do_code", 6,
       {{"循环次数_编辑框", Text{"7"}}, {"组合框_脚本列表", ComboSelection{0}}, {"超级列表框1", ListRows{2}},
        {"选择框_启用计划", Checked{true}}, {"组合框_回放速度", ComboSelection{4}}, {"选择框_随机化", Checked{true}},
        {"随机化_延迟", Text{"25"}}, {"选择框_超时停止回放", Checked{true}}, {"组合框_循环类型", ComboSelection{0}}}},
      {"图形按钮5", 7, {}},
      {"button_do_store", 8, {{"单选框_已下载扩展", Checked{true}}, {"单选框_扩展中心", Checked{false}}}},
      {"button_do_plan", 9, {{"组合框_脚本计划类型", ComboSelection{1}}}},
  };
  // The check boxes and radio buttons drawn over the picture, made so with their page.
  const std::vector<std::pair<int, const char*>> drawn_over = {
      {0, "模式_挂机自定义"}, {0, "模式_通用"}, {0, "选择框_定时停止挂机"}, {0, "选择框_定时关机"},
      {0, "选择框_延迟1分钟"}, {1, "选择框_守护进程"}, {3, "选择框4"}, {3, "选择框9"},
      {4, "单选框_连点鼠标"}, {4, "单选框_连点键盘"}, {6, "选择框_启用计划"}, {6, "选择框_随机化"},
      {6, "选择框_超时停止回放"}, {8, "单选框_扩展中心"}, {8, "单选框_已下载扩展"}};
  const Control tab = app.control("选择夹1");
  for (const PageCase& page : pages) {
    // Only the first page is made at start; the others when first shown.
    if (page.index != 0 && !page.fields.empty()) {
      EXPECT_EQ(find_descendant(app.main_window(), control_id(page.fields.front().control)), nullptr)
          << page.button << " was made before it was shown";
    }
    app.control(page.button).click();
    EXPECT_EQ(tab.tab_selection(), page.index) << page.button;
    for (const Field& f : page.fields) expect_field(app, page, f);
    for (const auto& [index, name] : drawn_over) {
      if (index != page.index) continue;
      EXPECT_TRUE(GetWindowLongW(app.control(name).hwnd(), GWL_EXSTYLE) & WS_EX_TRANSPARENT) << page.button << ": " << name;
    }
  }
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

// The auto-clicker's hotkey starts and stops it while only the first page has been shown: its
// page is made by the hotkey, holding the stored settings, and its running box follows.
TEST(Pages, ARunnerHotkeyWorksOnAPageNotShownYet) {
  ProgramDir dir;
  dir.write("sl.ini", "[click]\r\ntype=0\r\nkeyboard=A\r\ntimer=1000\r\n");
  App app = App::start(dir);
  EXPECT_EQ(find_descendant(app.main_window(), control_id("选择框_进频")), nullptr) << "the clicker's page was made at start";
  xdo::key("Pause");
  EXPECT_TRUE(wait_until([&] { return find_descendant(app.main_window(), control_id("选择框_进频")) != nullptr; }, 3000ms));
  const Control running = app.control("选择框_进频");
  EXPECT_EQ(app.control("编辑框_连点频率").text(), "1000");
  EXPECT_FALSE(running.visible());
  EXPECT_TRUE(wait_until([&] { return running.checked(); }, 3000ms));
  xdo::key("Pause");
  EXPECT_TRUE(wait_until([&] { return !running.checked(); }, 3000ms));
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

}  // namespace
