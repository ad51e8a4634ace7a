// The auto-clicker and the auto key-presser on the real exe: their pages' defaults and settings, the
// hotkeys starting and stopping them, and the target program of ours counting what they send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"

using namespace e2e;

namespace {

std::string slot(int n, std::string_view kind) { return std::string(kind) + std::to_string(n); }

size_t count(const std::vector<Event>& events, std::string_view kind, long long vk = -1) {
  size_t n = 0;
  for (const auto& e : events)
    if (e.kind == kind && (vk < 0 || (e.has("vk") && e.at("vk") == vk))) ++n;
  return n;
}

TEST(Repeaters, DefaultsWithoutSettingsAndTheClickerSaveRoundTrip) {
  ProgramDir dir;
  {
    App app = App::start(dir);
    EXPECT_TRUE(app.control("单选框_连点键盘").checked());
    EXPECT_FALSE(app.control("单选框_连点鼠标").checked());
    EXPECT_EQ(app.control("编辑框_连点键").text(), "回车键");
    EXPECT_EQ(app.control("组合框_连点鼠标类型").combo_items(),
              (std::vector<std::string>{"左键单击", "中键单击", "右键单击"}));
    EXPECT_EQ(app.control("组合框_连点鼠标类型").combo_selection(), 0);
    EXPECT_EQ(app.control("编辑框_连点频率").text(), "1000");
    EXPECT_FALSE(app.control("选择框_进频").checked());
    EXPECT_EQ(app.control("标签6").text(), "霜岭连点（Pause键）");
    EXPECT_EQ(app.control("组合框4").combo_items(),
              (std::vector<std::string>{"请选择要试听的音效", "挂机启动", "挂机停止", "连点启动", "连点停止",
                                        "连按启动", "连按停止"}));
    for (int n = 1; n <= 8; ++n) {
      EXPECT_EQ(app.control(slot(n, "连按间隔_")).text(), "1.5") << n;
      EXPECT_EQ(app.control(slot(n, "连按键码_")).text(), "") << n;
      EXPECT_FALSE(app.control(slot(n, "连按开关_")).checked()) << n;
    }
    EXPECT_EQ(app.control("组合框_连按键盘模式").combo_items(),
              (std::vector<std::string>{"使用多线程模式", "使用定时器模式"}));
    EXPECT_EQ(app.control("组合框_连按键盘模式").combo_selection(), 0);
    EXPECT_FALSE(dir.exists("sl.ini"));

    // Save: mouse mode, middle button, the boxes as they stand.
    app.control("单选框_连点鼠标").click();
    app.control("组合框_连点鼠标类型").select_combo(1);
    app.control("编辑框_连点频率").set_text("250");
    app.control("按钮12").post_click();
    MsgBox box = app.wait_message_box("霜岭软件温馨提示");
    EXPECT_EQ(box.text, "您的连点设置已经保存完毕，请退出软件后，重新运行软件以便生效！");
    box.press();
    const std::string ini = dir.read("sl.ini");
    EXPECT_NE(ini.find(gbk("[click]\r\n")), std::string::npos) << ini;
    for (const char* line : {"type=1\r\n", "mouse=中键单击\r\n", "keyboard=回车键\r\n", "timer=250\r\n"})
      EXPECT_NE(ini.find(gbk(line)), std::string::npos) << line;
    app.close();
    ASSERT_TRUE(app.wait_exit());
  }
  App again = App::start(dir);
  EXPECT_TRUE(again.control("单选框_连点鼠标").checked());
  EXPECT_FALSE(again.control("单选框_连点键盘").checked());
  EXPECT_EQ(again.control("组合框_连点鼠标类型").combo_selection(), 1);
  EXPECT_EQ(again.control("编辑框_连点频率").text(), "250");
}

TEST(Repeaters, PauseBreakClicksEvery50msUntilPressedAgain) {
  ProgramDir dir;
  Target target = Target::start(dir, {kBesideApp});
  dir.write("sl.ini", "[config]\r\nmouse_type=1\r\n[click]\r\ntype=1\r\ntimer=50\r\n");
  App app = App::start(dir);
  xdo::place(kBesideAppCentre);  // over the target: the clicks land where the pointer is
  target.activate();
  xdo::key("Pause");
  ASSERT_TRUE(wait_until([&] { return app.control("选择框_进频").checked(); }, 3000ms));
  // Count over a second, from the first click on.
  auto first = target.wait_events([](const auto& ev) { return count(ev, "ldown") + count(ev, "ldbl") >= 1; });
  Sleep(1000);
  xdo::key("Pause");
  ASSERT_TRUE(wait_until([&] { return !app.control("选择框_进频").checked(); }, 3000ms));
  std::vector<Event> clicks = only(target.events(), {"ldown", "ldbl"});
  const size_t at_stop = clicks.size();
  // About 20 a second; a loaded machine may fall behind a little, never ahead.
  EXPECT_GE(at_stop, 14u);
  EXPECT_LE(at_stop, 24u);
  if (at_stop >= 2) {
    const double span_ms = static_cast<double>(clicks.back().t_us - clicks.front().t_us) / 1000.0;
    EXPECT_NEAR(span_ms / static_cast<double>(at_stop - 1), 50.0, 8.0);
  }
  Sleep(300);
  EXPECT_EQ(only(target.events(), {"ldown", "ldbl"}).size(), at_stop) << "a click arrived after the stop";
  EXPECT_EQ(only(target.events(), {"lup"}).size(), at_stop) << "every press has its release";
}

struct PresserRun {
  std::vector<Event> keys;  // keydowns of A and B after the start
  std::string log;
};

// Starts the key-presser with Alt+PauseBreak over the target, lets it run, stops it the same way.
// With `restart`, it is started, stopped and started again at once before the run.
PresserRun run_presser(ProgramDir& dir, const std::string& ini, int run_ms, bool restart = false) {
  Target target = Target::start(dir, {kBesideApp});
  dir.write("sl.ini", ini);
  App app = App::start(dir);
  xdo::move(kBesideAppCentre);
  target.activate();
  const long long started = qpc_us();
  xdo::key(restart ? "alt+Pause alt+Pause alt+Pause" : "alt+Pause");
  Sleep(static_cast<DWORD>(run_ms));
  xdo::key("alt+Pause");
  const long long stopped = qpc_us();
  EXPECT_TRUE(wait_until([&] { return app.control("debug").text().find("_停止：") != std::string::npos; }, 3000ms));
  Sleep(1200);  // longer than any wait left in the run: nothing may come after the stop
  PresserRun r;
  for (const auto& e : only(target.events(), {"keydown"})) {
    if (e.at("vk") != 'A' && e.at("vk") != 'B') continue;
    EXPECT_LT(e.t_us, stopped + 100'000) << "a key arrived after the stop";
    EXPECT_GT(e.t_us, started - 50'000);
    r.keys.push_back(e);
  }
  r.log = app.control("debug").text();
  return r;
}

const char kTwoSlots[] = "k1_key=A\xBC\xFC\r\nk1_box=1\r\nk2_key=B\xBC\xFC\r\nk2_box=1\r\n";

TEST(Repeaters, KeyPresserTimerModePressesEachSlotAtItsPeriod) {
  ProgramDir dir;
  PresserRun r = run_presser(
      dir, std::string("[config]\r\nliandian_mode=1\r\nkeyboard_type=1\r\n[LianAn]\r\nk1_timer=0.2\r\nk2_timer=0.5\r\n") + kTwoSlots,
      2100);
  // 2.1 s: A every 200 ms (10), B every 500 ms (4); the first press comes one period after the start.
  EXPECT_NEAR(static_cast<double>(count(r.keys, "keydown", 'A')), 10.0, 2.0);
  EXPECT_NEAR(static_cast<double>(count(r.keys, "keydown", 'B')), 4.0, 1.0);
  EXPECT_NE(r.log.find("[连按]定时器_启动："), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("[连按]定时器_停止："), std::string::npos) << r.log;
}

TEST(Repeaters, KeyPresserThreadModePressesAtOnceThenEveryWholeSecond) {
  ProgramDir dir;
  PresserRun r = run_presser(
      dir, std::string("[config]\r\nkeyboard_type=1\r\n[LianAn]\r\nk1_timer=1\r\nk2_timer=2\r\n") + kTwoSlots, 2500);
  // 2.5 s: A at 0, 1 and 2 s; B at 0 and 2 s.
  EXPECT_EQ(count(r.keys, "keydown", 'A'), 3u);
  EXPECT_EQ(count(r.keys, "keydown", 'B'), 2u);
  EXPECT_NE(r.log.find("[连按]多线程_启动："), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("[连按]多线程_创建1："), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("[连按]多线程_创建2："), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("[连按]多线程_创建3："), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("：0\r\n"), std::string::npos) << "no creation failed: " << r.log;
  EXPECT_NE(r.log.find("[连按]多线程_停止："), std::string::npos) << r.log;
}

TEST(Repeaters, KeyPresserStoppedAndStartedAtOnceHasOneWorkerPerSlot) {
  ProgramDir dir;
  PresserRun r = run_presser(
      dir, std::string("[config]\r\nkeyboard_type=1\r\n[LianAn]\r\nk1_timer=1\r\nk2_timer=2\r\n") + kTwoSlots, 2500,
      true);
  auto occurrences = [&](std::string_view what) {
    size_t n = 0;
    for (size_t at = r.log.find(what); at != std::string::npos; at = r.log.find(what, at + 1)) ++n;
    return n;
  };
  ASSERT_EQ(occurrences("[连按]多线程_启动："), 2u) << r.log;
  EXPECT_EQ(occurrences("[连按]多线程_创建1："), 2u) << r.log;
  EXPECT_EQ(occurrences("[连按]多线程_停止："), 2u) << r.log;
  // The second run's presses as above, plus at most the first run's single press of each slot (a
  // stop that comes first ends it before it presses); a worker of the first run that went on
  // pressing would double the counts.
  EXPECT_GE(count(r.keys, "keydown", 'A'), 3u);
  EXPECT_LE(count(r.keys, "keydown", 'A'), 4u);
  EXPECT_GE(count(r.keys, "keydown", 'B'), 2u);
  EXPECT_LE(count(r.keys, "keydown", 'B'), 3u);
}

TEST(Repeaters, SlotSwitchNeedsKeyAndIntervalAndKeysAreCaptured) {
  ProgramDir dir;
  // Slot 3 is switched on with an empty key: the interval alone keeps it on at start-up.
  dir.write("sl.ini", "[LianAn]\r\nk3_box=1\r\n");
  App app = App::start(dir);
  EXPECT_TRUE(app.control("连按开关_3").checked());

  app.control("连按开关_4").click();  // empty key box: unchecked again, no k4_box
  EXPECT_FALSE(app.control("连按开关_4").checked());
  EXPECT_EQ(dir.read("sl.ini").find("k4_box"), std::string::npos);

  app.control("连按开关_3").click();  // now off: k3_box goes
  EXPECT_FALSE(app.control("连按开关_3").checked());
  EXPECT_EQ(dir.read("sl.ini").find("k3_box"), std::string::npos);

  // A key released in the box becomes its name, written at once.
  app.control("button_do_lianan").click();
  app.activate();
  Control key3 = app.control("连按键码_3");
  xdo::click(key3.screen_center());
  xdo::key("a");
  ASSERT_TRUE(wait_until([&] { return key3.text() == "A键"; }, 3000ms)) << key3.text();
  EXPECT_NE(dir.read("sl.ini").find(gbk("k3_key=A键\r\n")), std::string::npos);
  app.control("连按开关_3").click();
  EXPECT_TRUE(app.control("连按开关_3").checked());
  EXPECT_NE(dir.read("sl.ini").find("k3_box=1\r\n"), std::string::npos);

  // The auto-clicker's key box takes the key's name the same way (it is read-only to typing).
  app.control("button_do_liandian").click();
  Control click_key = app.control("编辑框_连点键");
  xdo::click(click_key.screen_center());
  xdo::key("F5");
  EXPECT_TRUE(wait_until([&] { return click_key.text() == "F5键"; }, 3000ms)) << click_key.text();
}

}  // namespace
