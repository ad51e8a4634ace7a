#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "fakes.h"

namespace sk::playback::test {
namespace {

std::vector<std::string> without_log(const Events& events) {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e[0] != '=' && e.rfind("sel ", 0) != 0 && e.rfind("wait ", 0) != 0 && e.rfind("title ", 0) != 0) out.push_back(e);
  return out;
}

// A window row finds its window once and follows it when it moves; when the window is gone it is
// found again; when none matches, the row logs it and the run goes on.
TEST(WindowRows, ClicksFollowTheWindowAndAMissingWindowIsLoggedAndSkipped) {
  Rig rig;
  rig.windows.windows[7] = {"Target", "记事本 - a", 100, 200};
  rig.host.rows = {"wc-Target|%E8%AE%B0%E4%BA%8B%E6%9C%AC,5|6|1|1:10;", "wm-Nope|,1|1:10;", "j-65,0:10;"};
  rig.host.repeat = {"3"};
  rig.rec.after = [&](const std::string& e) {
    if (e == "e key 65,0" && rig.windows.windows[7].left == 100) {
      rig.windows.windows[7].left = -1900;  // moved onto a monitor left of the primary
    } else if (e == "e key 65,0" && rig.windows.windows[7].alive) {
      rig.windows.windows[7].alive = false;  // closed and opened again as another window
      rig.windows.windows[9] = {"Target", "记事本", 10, 20};
    }
  };
  rig.play();
  const std::string wc = rig.host.rows[0], wm = rig.host.rows[1], key = rig.host.rows[2];
  Events expected;
  auto add = [&](std::initializer_list<std::string> events) { expected.insert(expected.end(), events); };
  auto read = [&](const std::string& row) {
    add({"+[挂机]编程_读取：成功，进行> " + row + "\r\n", "+[挂机]编程_时钟：10毫秒后执行 " + row + "\r\n"});
  };
  auto pass = [&](bool finds, int x, int y) {
    const std::string at = std::to_string(x) + "," + std::to_string(y);
    read(wc);
    if (finds) add({"find Target|记事本"});
    add({"n move_to " + at, "+[挂机]编程_动作：移动鼠标" + at + "\r\n", "+[挂机]编程_动作：点击鼠标1:1\r\n",
         "n click 1,1"});
    read(wm);
    add({"find Nope|", "+[挂机]编程_窗口：未找到 \r\n"});
    read(key);
    add({"+[挂机]编程_动作：单个按键65,0\r\n", "e key 65,0"});
  };
  pass(true, 105, 206);
  pass(false, -1895, 206);  // the same window, moved
  pass(true, 15, 26);       // gone: found again
  add({"stop_all"});
  EXPECT_EQ(without_log(rig.rec.events), expected);
}

// A background click posts to the window and never moves the pointer; order 3's backward passes
// turn presses of window rows into releases as for "s" rows; jitter offsets window points too.
TEST(WindowRows, BackgroundClicksPostAndBackwardPassesSwapPressAndRelease) {
  Rig rig;
  rig.windows.windows[3] = {"T", "", 0, 0};
  rig.host.rows = {"bc-T|,5|6|2|3:10;", "wc-T|,7|8|1|4:10;"};
  rig.host.order_index = 3;
  rig.host.repeat = {"2"};
  rig.play();
  std::vector<std::string> input;
  for (const auto& e : rig.rec.events)
    if (e.rfind("post", 0) == 0 || e.rfind("n ", 0) == 0) input.push_back(e);
  EXPECT_EQ(input, (std::vector<std::string>{"post 3 5,6 2,3", "n move_to 7,8", "n click 1,4", "n move_to 7,8",
                                             "n click 1,3", "post 3 5,6 2,4"}));

  Rig jittered;
  jittered.windows.windows[3] = {"T", "", 0, 0};
  jittered.host.rows = {"bc-T|,50|60|1|1:10;"};
  jittered.host.repeat = {"40"};
  jittered.host.pace_value = {100, true, 0, 2, 99};
  jittered.play();
  std::set<std::string> posts;
  for (const auto& e : jittered.rec.events)
    if (e.rfind("post", 0) == 0) {
      posts.insert(e);
      const int x = std::stoi(e.substr(7)), y = std::stoi(e.substr(e.find(',') + 1));
      EXPECT_LE(std::abs(x - 50), 2) << e;
      EXPECT_LE(std::abs(y - 60), 2) << e;
    }
  EXPECT_GT(posts.size(), 5u);
}

// A stop that has returned is final for posted clicks too.
TEST(WindowRows, NoPostAfterTheStop) {
  Rig rig;
  rig.windows.windows[3] = {"T", "", 0, 0};
  rig.host.rows = {"bc-T|,5|6|1|1:10;"};
  rig.host.repeat = {"0"};
  rig.stop_after("+[挂机]编程_动作：点击鼠标1:1\r\n");
  rig.play();
  for (const auto& e : rig.rec.events) EXPECT_NE(e.rfind("post", 0), 0u) << e;
}

}  // namespace
}  // namespace sk::playback::test
