// The screen-condition dialog on the real exe: reached from both choosers, a colour condition added
// and opened again by modify, the magnifier reading a point's colour, picture names with a path
// refused, and a picture cut from the frozen screen saved as a PNG in the pictures folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "../target/sk_target.h"
#include "driver.h"
#include "support/image.h"

using namespace e2e;

namespace {

constexpr std::string_view kCaption = "屏幕条件 - 霜岭编程";
constexpr std::string_view kAddChooser = "添加动作 - 霜岭编程";
constexpr std::string_view kModifyChooser = "修改动作 - 霜岭编程";

std::string rgb_hex(COLORREF c) {
  char s[8];
  std::snprintf(s, sizeof s, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return s;
}

struct ScreenCondition : ::testing::Test {
  void start(const std::vector<std::string>& rows = {}) {
    if (!rows.empty()) dir.write("zuroro_base.ini", script_file(1, rows));
    app.emplace(App::start(dir));
    app->control("button_do_code").click();
  }
  Control list() const { return app->control("超级列表框1"); }
  // The dialog through a chooser opened from its page button.
  HWND open(const char* page_button, std::string_view chooser_caption) {
    app->control(page_button).post_click();
    HWND chooser = app->wait_window(chooser_caption);
    app->control_in(chooser, "动作选择/按钮x5").post_click();
    return app->wait_window(kCaption);
  }
  HWND add() { return open("动作按钮1", kAddChooser); }
  // sk_target beside the app showing its pattern (every pixel unlike its neighbours); the pattern's
  // top-left corner on screen.
  POINT show_pattern() {
    target.emplace(Target::start(dir, {kBesideApp}));
    const POINT drawn{20, 20};
    PostMessageW(target->hwnd(), sk_target::kPictureMessage, MAKEWPARAM(drawn.x, drawn.y), 0);
    target->wait_events([](const auto& ev) { return !only(ev, {"drawn"}).empty(); });
    POINT p = drawn;
    ClientToScreen(target->hwnd(), &p);
    return p;
  }
  Control in(HWND dialog, const char* name) const { return app->control_in(dialog, std::string("屏幕条件/") + name); }
  ProgramDir dir;
  std::optional<App> app;
  std::optional<Target> target;
};

TEST_F(ScreenCondition, AColourConditionIsAddedAndModifyOpensItWithItsValues) {
  start();
  HWND dialog = add();
  EXPECT_TRUE(in(dialog, "单选框颜色").checked());
  EXPECT_FALSE(in(dialog, "编辑框图片").enabled()) << "the picture's boxes take input while the colour is chosen";
  EXPECT_EQ(in(dialog, "编辑框ys").text(), "1000");
  in(dialog, "编辑框X").set_text("100");
  in(dialog, "编辑框Y").set_text("200");
  in(dialog, "编辑框颜色").set_text("ff8800");
  in(dialog, "编辑框最多等待").set_text("5000");
  in(dialog, "按钮3").click();
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{
                        "px-100|200,FF8800|10|5000:1000;|1000毫秒后: 等待颜色 > (100,200) #FF8800 ±10 最多5000毫秒"}));
  EXPECT_EQ(in(dialog, "编辑框颜色").text(), "FF8800");
  // The swatch shows the colour the box names.
  const RECT swatch = in(dialog, "色块").screen_rect();
  EXPECT_TRUE(wait_until([&] {
    return screen_pixel({(swatch.left + swatch.right) / 2, (swatch.top + swatch.bottom) / 2}) == RGB(0xFF, 0x88, 0x00);
  }, 3000ms));
  EXPECT_TRUE(app->has_window(kCaption)) << "the dialog closed after its submit";
  Control(dialog).post(WM_CLOSE);
  ASSERT_TRUE(wait_until([&] { return !app->has_window(kCaption); }, 3000ms));

  // Modify: the chooser's default button is the screen condition's, and the dialog shows the row.
  list().select_list_row(0);
  app->control("动作按钮2").post_click();
  HWND chooser = app->wait_window(kModifyChooser);
  EXPECT_EQ(app->control_in(chooser, "动作选择/按钮x5").text(), "->屏幕条件");
  EXPECT_EQ(LOWORD(Control(chooser).send(DM_GETDEFID)), control_id("动作选择/按钮x5"));
  app->control_in(chooser, "动作选择/按钮x5").post_click();
  dialog = app->wait_window(kCaption);
  EXPECT_EQ(in(dialog, "编辑框X").text(), "100");
  EXPECT_EQ(in(dialog, "编辑框Y").text(), "200");
  EXPECT_EQ(in(dialog, "编辑框颜色").text(), "FF8800");
  EXPECT_EQ(in(dialog, "编辑框容差").text(), "10");
  EXPECT_EQ(in(dialog, "编辑框最多等待").text(), "5000");
  in(dialog, "编辑框ys").set_text("20");
  in(dialog, "按钮3").click();
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{
                        "px-100|200,FF8800|10|5000:20;|20毫秒后: 等待颜色 > (100,200) #FF8800 ±10 最多5000毫秒"}));
}

TEST_F(ScreenCondition, ModifyOpensAPictureRowWithItsFileAreaAndAction) {
  start({"img-%E6%8C%89%E9%92%AE.png|10|20|300|400,16|0|2:0;"});
  list().select_list_row(0);
  HWND dialog = open("动作按钮2", kModifyChooser);
  EXPECT_TRUE(in(dialog, "单选框图片").checked());
  EXPECT_FALSE(in(dialog, "编辑框X").enabled());
  EXPECT_EQ(in(dialog, "编辑框图片").text(), "按钮.png");
  const char* area[][2] = {{"编辑框X1", "10"}, {"编辑框Y1", "20"}, {"编辑框X2", "300"}, {"编辑框Y2", "400"},
                           {"编辑框容差", "16"}, {"编辑框最多等待", "0"}, {"编辑框ys", "0"}};
  for (const auto& [box, value] : area) EXPECT_EQ(in(dialog, box).text(), value) << box;
  EXPECT_EQ(in(dialog, "组合框动作").combo_items(), (std::vector<std::string>{"无", "移动到中心", "移动并单击"}));
  EXPECT_EQ(in(dialog, "组合框动作").combo_selection(), 2);
}

// A typed name that leaves the pictures folder or names a device is refused: no row, no file.
TEST_F(ScreenCondition, PictureNamesWithAPathAreRefused) {
  start();
  HWND dialog = add();
  in(dialog, "单选框图片").click();
  EXPECT_TRUE(in(dialog, "编辑框图片").enabled());
  EXPECT_FALSE(in(dialog, "编辑框X").enabled());
  for (const char* name : {"..\\a.png", "a/b.png", "CON.png"}) {
    SCOPED_TRACE(name);
    in(dialog, "编辑框图片").set_text(name);
    in(dialog, "按钮3").post_click();
    const MsgBox box = app->wait_message_box("无法提交");
    EXPECT_EQ(box.text.rfind(std::string(name) + "：图片名称只能是", 0), 0u) << box.text;
    box.press();
    EXPECT_EQ(in(dialog, "编辑框图片").text(), name) << "what was typed stays";
  }
  EXPECT_EQ(list().list_count(), 0);
  EXPECT_FALSE(dir.exists("pictures"));
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "a.png"));

  in(dialog, "编辑框图片").set_text("按钮");
  in(dialog, "组合框动作").select_combo(1);
  in(dialog, "按钮3").click();
  EXPECT_EQ(list_rows(list()), (std::vector<std::string>{
                        "img-%E6%8C%89%E9%92%AE.png|0|0|0|0,10|10000|1:1000;|1000毫秒后: 等待图片 > 按钮.png 全屏 ±10 最多10000毫秒 移动"}));
  EXPECT_EQ(in(dialog, "编辑框图片").text(), "按钮.png");
}

// Held down, the magnifier fills the point and the colour the screen shows there.
TEST_F(ScreenCondition, TheMagnifierReadsThePointAndItsColour) {
  start();
  const POINT corner = show_pattern();
  HWND dialog = add();
  const Control canvas = in(dialog, "画板");
  const POINT p{corner.x + 5, corner.y + 7};
  const POINT box = in(dialog, "图片框取点").screen_center();
  activate(dialog);
  xdo::move(box);
  const auto xdotool = [](const std::string& args) { ASSERT_EQ(run_unix("/usr/bin/xdotool " + args).status, 0) << args; };
  xdotool("mousemove " + std::to_string(box.x) + " " + std::to_string(box.y) + " sleep 0.1 mousedown 1 sleep 0.2");
  EXPECT_TRUE(wait_until([&] { return canvas.visible(); }, 3000ms));
  for (POINT step : {POINT{p.x + 3, p.y + 3}, p})
    xdotool("mousemove " + std::to_string(step.x) + " " + std::to_string(step.y) + " sleep 0.15");
  EXPECT_TRUE(wait_until([&] {
    return in(dialog, "编辑框X").text() == std::to_string(p.x) && in(dialog, "编辑框Y").text() == std::to_string(p.y);
  }, 3000ms));
  xdotool("mouseup 1 sleep 0.1");
  EXPECT_TRUE(wait_until([&] { return !canvas.shown(); }, 3000ms));
  const unsigned want = sk_target::pattern_pixel(5, 7);
  EXPECT_EQ(in(dialog, "编辑框颜色").text(), rgb_hex(RGB(want >> 16, want >> 8 & 0xFF, want & 0xFF)));
}

// "截取图片": the screen freezes, a drag cuts a rectangle, the name question saves it as a PNG of the
// dragged part of the screen in the pictures folder; a refused name writes nothing, Esc cuts nothing.
TEST_F(ScreenCondition, ACutPictureIsSavedUnderTheNameGiven) {
  start();
  const POINT corner = show_pattern();
  HWND dialog = add();
  in(dialog, "单选框图片").click();
  // The button is pressed in the foreground dialog, as a hand does, so the frozen screen takes the keys.
  const auto cut = [&] {
    activate(dialog);
    in(dialog, "按钮截取图片").post_click();
  };
  const auto frozen = [&] { return !top_level_windows(app->pid(), L"SkScreenCut").empty(); };

  // Esc: nothing cut, no question.
  cut();
  ASSERT_TRUE(wait_until(frozen, 5000ms));
  xdo::key("Escape");
  EXPECT_TRUE(wait_until([&] { return !frozen(); }, 3000ms));
  app->sync();
  EXPECT_FALSE(app->has_window("保存图片 - 霜岭编程"));

  cut();
  ASSERT_TRUE(wait_until(frozen, 5000ms));
  Sleep(200);
  // Up and left from the far corner: 20 x 15 pixels of the pattern from (2, 3) on.
  xdo::drag({corner.x + 22, corner.y + 18}, {corner.x + 2, corner.y + 3});
  HWND ask = app->wait_window("保存图片 - 霜岭编程");
  const Control name = app->control_in(ask, "图片名称/编辑框");
  EXPECT_EQ(name.text(), "图片1.png");
  name.set_text("a/b.png");
  app->control_in(ask, "图片名称/确定").post_click();
  app->wait_message_box("无法提交").press();
  EXPECT_FALSE(dir.exists("pictures")) << "a refused name wrote something";
  name.set_text("按钮");
  app->control_in(ask, "图片名称/确定").post_click();
  ASSERT_TRUE(wait_until([&] { return !app->has_window("保存图片 - 霜岭编程"); }, 3000ms));

  const std::string bytes = dir.read("pictures/按钮.png");
  const auto picture = sk::image::decode_png({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 20);
  ASSERT_EQ(picture->height, 15);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(picture->at(x, y), 0xFF000000u | sk_target::pattern_pixel(x + 2, y + 3)) << x << "," << y;
  EXPECT_EQ(in(dialog, "编辑框图片").text(), "按钮.png");
  EXPECT_TRUE(in(dialog, "单选框图片").checked());

  // The same name again: the question before replacing; 否 keeps the file and the question open.
  cut();
  ASSERT_TRUE(wait_until(frozen, 5000ms));
  Sleep(200);
  xdo::drag({100, 100}, {110, 105});
  ask = app->wait_window("保存图片 - 霜岭编程");
  app->control_in(ask, "图片名称/编辑框").set_text("按钮.png");
  app->control_in(ask, "图片名称/确定").post_click();
  const MsgBox replace = app->wait_message_box("霜岭软件提醒");
  EXPECT_EQ(replace.text, "按钮.png 已存在，是否替换？");
  replace.press(IDNO);
  EXPECT_TRUE(app->has_window("保存图片 - 霜岭编程"));
  EXPECT_EQ(dir.read("pictures/按钮.png"), bytes);
  app->control_in(ask, "图片名称/取消").post_click();
  ASSERT_TRUE(wait_until([&] { return !app->has_window("保存图片 - 霜岭编程"); }, 3000ms));
}

}  // namespace
