// Playback speed and seeded jitter on the real exe: the gaps the target program stamps between the
// keys of a script, at a stored speed, at the speed chosen in "回放速度", and with "随机化" on.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "driver.h"
#include "playback/pace.h"

using namespace e2e;

namespace {

const std::string kStopLine = "[任务]停止_挂机：全部停止\r\n";

std::vector<std::string> rows(int n, int delay_ms) {
  return std::vector<std::string>(static_cast<size_t>(n), "j-65,0:" + std::to_string(delay_ms) + ";");
}

// Key-down times of A in milliseconds, from the `skip`-th on.
std::vector<double> times(const std::vector<Event>& events, size_t skip = 0) {
  std::vector<double> t;
  for (const auto& e : only(events, {"keydown"}))
    if (e.at("vk") == 'A') t.push_back(static_cast<double>(e.t_us) / 1000.0);
  return skip < t.size() ? std::vector<double>(t.begin() + static_cast<std::ptrdiff_t>(skip), t.end())
                         : std::vector<double>{};
}

// Each gap between keys against the gap wanted, within 3 ms. The test machines run other work
// beside the test (two cores, several Wine sessions): a key delivered late shows as one long gap and
// one short one, and a stall of the run's thread restarts its schedule: so at least half the gaps
// are to be within 3 ms. A wrong speed or seed puts nearly every gap off; the benchmark measures
// the timing itself.
void expect_gaps(const std::vector<double>& t, const std::vector<double>& want) {
  ASSERT_EQ(t.size(), want.size() + 1);
  size_t off = 0;
  std::string detail;
  for (size_t i = 0; i < want.size(); ++i) {
    const double gap = t[i + 1] - t[i];
    if (std::abs(gap - want[i]) > 3.0) ++off;
    detail += std::to_string(gap).substr(0, 6) + "/" + std::to_string(want[i]).substr(0, 4) + " ";
  }
  EXPECT_LE(off * 2, want.size()) << "gaps/wanted (ms): " << detail;
}

struct Pace : ::testing::Test {
  void start(const std::vector<std::string>& tasks, const std::string& config) {
    target.emplace(Target::start(dir, {kBesideApp}));
    dir.write("zuroro_e2e.ini", script_file(1, tasks));
    dir.write("sl.ini", "[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n" + config);
    app.emplace(App::start(dir));
    app->control("模式_挂机自定义").click();
    target->activate();
  }
  // One run to its end; the events it gave the target.
  std::vector<Event> play(size_t keys) {
    const std::vector<Event> earlier = target->events();
    const size_t downs = only(earlier, {"keydown"}).size();
    app->control("debug").set_text("");
    xdo::key("Home");
    wait_stopped();
    const auto all = target->wait_events(
        [&](const auto& ev) { return only(ev, {"keydown"}).size() >= downs + keys; }, 3000ms);
    return {all.begin() + static_cast<std::ptrdiff_t>(earlier.size()), all.end()};
  }
  void wait_stopped() {
    EXPECT_TRUE(wait_until([&] { return app->control("debug").text() == kStopLine; }, 15000ms))
        << app->control("debug").text();
  }
  ProgramDir dir;
  std::optional<Target> target;
  std::optional<App> app;
};

TEST_F(Pace, StoredSpeedOf200HalvesEveryGap) {
  start(rows(20, 80), "play_speed=200\r\n");
  expect_gaps(times(play(20)), std::vector<double>(19, 40.0));
  EXPECT_EQ(app->control("组合框_回放速度").combo_selection(), 4);
}

// The drop-down writes play_speed at once, and the next run plays at it: 1000 % turns 10 ms rows
// into 1 ms gaps.
TEST_F(Pace, TheDropDownWritesTheSpeedAnd1000PercentPlaysTenMillisecondRows) {
  start(rows(30, 10), "");
  const Control speed = app->control("组合框_回放速度");
  EXPECT_EQ(speed.combo_items(),
            (std::vector<std::string>{"25%", "50%", "100%", "150%", "200%", "400%", "1000%"}));
  EXPECT_EQ(speed.combo_selection(), 2);
  speed.select_combo(5);
  EXPECT_NE(dir.read("sl.ini").find("\r\nplay_speed=400\r\n"), std::string::npos) << dir.read("sl.ini");
  speed.select_combo(6);
  EXPECT_NE(dir.read("sl.ini").find("\r\nplay_speed=1000\r\n"), std::string::npos) << dir.read("sl.ini");
  target->activate();
  expect_gaps(times(play(30)), std::vector<double>(29, 1.0));
}

// With a fixed seed two runs give the gaps the seed's draws predict (so the same gaps); the seed line follows the pass
// header. The last row's long delay leaves time to read the log.
TEST_F(Pace, JitterWithAFixedSeedRepeatsItsGapsAndLogsTheSeed) {
  std::vector<std::string> tasks = rows(20, 60);
  tasks.push_back("j-66,0:1500;");
  start(tasks, "jitter_on=1\r\njitter_delay=50\r\njitter_seed=777\r\n");
  EXPECT_TRUE(app->control("选择框_随机化").checked());
  EXPECT_EQ(app->control("随机化_延迟").text(), "50");
  EXPECT_EQ(app->control("随机化_坐标").text(), "3");
  sk::playback::Jitter draws(777);
  std::vector<double> want;
  for (int i = 0; i < 20; ++i) {
    const double d = static_cast<double>(draws.delay_ms(60, 50));
    if (i > 0) want.push_back(d);
  }
  EXPECT_NE(want, std::vector<double>(19, 60.0));

  xdo::key("Home");
  ASSERT_TRUE(wait_until(
      [&] { return app->control("debug").text().find("[挂机]随机种子：777\r\n") != std::string::npos; }, 5000ms));
  const std::string log = app->control("debug").text();
  EXPECT_EQ(log.find("[挂机]编程_正序循环："), 0u) << log;
  EXPECT_LT(log.find("[挂机]随机种子：777\r\n"), log.find("[挂机]编程_读取")) << log;
  wait_stopped();
  const auto first = target->wait_events([](const auto& ev) { return times(ev).size() >= 20; }, 3000ms);
  expect_gaps(times(first), want);
  expect_gaps(times(play(20)), want);

  // Off: today's gaps and no seed line.
  app->control("选择框_随机化").click();
  EXPECT_NE(dir.read("sl.ini").find("\r\njitter_on=0\r\n"), std::string::npos);
  target->activate();
  app->control("debug").set_text("");
  xdo::key("Home");
  ASSERT_TRUE(wait_until(
      [&] { return app->control("debug").text().find("[挂机]编程_读取") != std::string::npos; }, 5000ms));
  EXPECT_EQ(app->control("debug").text().find("随机种子"), std::string::npos);
  wait_stopped();
  const auto all = target->wait_events([](const auto& ev) { return times(ev).size() >= 60; }, 3000ms);
  expect_gaps(times(all, 40), std::vector<double>(19, 60.0));
}

}  // namespace
