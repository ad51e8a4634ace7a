#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"

namespace sk::playback::test {
namespace {

// The log lines, input and stops of a run, without selections, titles and headers; waits are kept
// only when `waits` is set.
std::vector<std::string> story(const Events& events, bool waits = false) {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e[0] != '=' && e.rfind("sel ", 0) != 0 && e.rfind("title ", 0) != 0 && (waits || e.rfind("wait ", 0) != 0))
      out.push_back(e);
  return out;
}

std::string line(const std::string& text) { return "+" + text + "\r\n"; }

// A colour row looks every 10 ms until the colour is within its tolerance, says so, and the next row
// then keeps its own delay from the end of the wait.
TEST(ScreenRows, APixelRowWaitsForItsColourThenTheNextRowKeepsItsGap) {
  Rig rig;
  rig.host.rows = {"px-5|6,FF8800|10|0:20;", "j-65,0:30;"};
  rig.screen.pixel_at = [](int x, int y, int64_t ms) -> std::optional<uint32_t> {
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    return ms < 73 ? 0x000000 : 0xF5800A;  // within 10 of FF8800 on every channel from 73 ms on
  };
  rig.play();
  const auto events = story(rig.rec.events, true);
  const std::vector<std::string> head = {line("[挂机]编程_读取：成功，进行> px-5|6,FF8800|10|0:20;"),
                                         line("[挂机]编程_时钟：20毫秒后执行 px-5|6,FF8800|10|0:20;"), "wait 20"};
  ASSERT_GE(events.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3), head);
  // Looks at 20, 30, ... 80 ms: seven looks, six pauses of 10 ms.
  EXPECT_EQ(rig.screen.looks, 7);
  const std::vector<std::string> tail = {line("[挂机]编程_找到：(5,6) #FF8800"),
                                         line("[挂机]编程_读取：成功，进行> j-65,0:30;"),
                                         line("[挂机]编程_时钟：30毫秒后执行 j-65,0:30;"), "wait 30",
                                         line("[挂机]编程_动作：单个按键65,0"), "e key 65,0", "stop_all"};
  ASSERT_GE(events.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(events.end() - static_cast<long>(tail.size()), events.end()), tail);
  // The key came 30 ms after the colour was seen, not early to make up the wait.
  EXPECT_EQ(rig.waiter.returns.back(), (80 + 30) * 1000);

  // A tolerance one short of the difference never matches.
  Rig strict;
  strict.host.rows = {"px-5|6,FF8800|9|100:0;"};
  strict.screen.pixel_at = [](int, int, int64_t) -> std::optional<uint32_t> { return 0xF5800A; };
  strict.play();
  EXPECT_EQ(story(strict.rec.events)[2], line("[挂机]编程_超时：(5,6) #FF8800"));
}

// A row whose time runs out says so and the run goes on; with 超时停止回放 the run stops there.
TEST(ScreenRows, ATimeOutGoesOnOrStopsTheRunAsTheBoxSays) {
  for (bool stops : {false, true}) {
    Rig rig;
    rig.host.rows = {"img-a.png|0|0|0|0,16|300|2:0;", "j-65,0:0;"};
    rig.host.repeat = {"2"};
    rig.host.pace_value.timeout_stops = stops;
    rig.play();
    SCOPED_TRACE(stops);
    EXPECT_EQ(rig.screen.asked, "a.png 0,0,0,0 16");
    std::vector<std::string> expected = {line("[挂机]编程_读取：成功，进行> img-a.png|0|0|0|0,16|300|2:0;"),
                                         line("[挂机]编程_时钟：0毫秒后执行 img-a.png|0|0|0|0,16|300|2:0;"),
                                         line("[挂机]编程_超时：a.png")};
    if (stops) {
      expected.push_back("stop_all");
    } else {
      for (const char* e : {"+[挂机]编程_读取：成功，进行> j-65,0:0;\r\n", "+[挂机]编程_时钟：0毫秒后执行 j-65,0:0;\r\n",
                            "+[挂机]编程_动作：单个按键65,0\r\n", "e key 65,0"})
        expected.push_back(e);
    }
    auto events = story(rig.rec.events);
    events.resize(std::min(events.size(), expected.size()));
    EXPECT_EQ(events, expected);
    // It gave up at 300 ms, not earlier and not a poll later.
    EXPECT_EQ(rig.screen.looks % 31, 0);
    if (stops) {
      EXPECT_EQ(rig.clock.now, 300'000);
    }
  }
}

// A picture found is pointed at or clicked at its centre as the row says; an unreadable picture is
// logged and skipped; the mouse type "none" looks but sends nothing.
TEST(ScreenRows, APictureFoundIsPointedAtOrClickedAndAnUnreadableOneIsSkipped) {
  const struct {
    const char* row;
    const char* mouse_type;
    std::vector<std::string> after_found;
  } cases[] = {
      {"img-b.bmp|10|20|300|400,0|0|0:0;", "1", {}},
      {"img-b.bmp|10|20|300|400,0|0|1:0;", "1", {"n move_to 150,-60", line("[挂机]编程_动作：移动鼠标150,-60")}},
      {"img-b.bmp|10|20|300|400,0|0|2:0;", "2",
       {"e move_to 150,-60", line("[挂机]编程_动作：移动鼠标150,-60"), line("[挂机]编程_动作：点击鼠标1:1"), "e click 1,1"}},
      {"img-b.bmp|10|20|300|400,0|0|2:0;", "0", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    Rig rig;
    rig.host.rows = {c.row};
    rig.host.mouse_type = c.mouse_type;
    rig.screen.picture_at = [](std::string_view, int64_t ms) {
      return ms >= 40 ? Screen::Sighting{Screen::Look::Found, {150, -60}} : Screen::Sighting{};
    };
    rig.play();
    std::vector<std::string> expected = {line(std::string("[挂机]编程_读取：成功，进行> ") + c.row),
                                         line(std::string("[挂机]编程_时钟：0毫秒后执行 ") + c.row),
                                         line("[挂机]编程_找到：b.bmp")};
    expected.insert(expected.end(), c.after_found.begin(), c.after_found.end());
    expected.push_back("stop_all");
    EXPECT_EQ(story(rig.rec.events), expected);
    EXPECT_EQ(rig.screen.asked, "b.bmp 10,20,300,400 0");
  }

  Rig rig;
  rig.host.rows = {"img-gone.png|0|0|0|0,0|0|2:0;", "j-65,0:0;"};
  rig.screen.picture_at = [](std::string_view, int64_t) { return Screen::Sighting{Screen::Look::Unreadable, {}}; };
  rig.play();
  const auto events = story(rig.rec.events);
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events[2], line("[挂机]编程_图片：无法读取 gone.png"));
  EXPECT_EQ(events[3], line("[挂机]编程_读取：成功，进行> j-65,0:0;"));
  EXPECT_EQ(rig.screen.looks, 1);
}

// A row that waits without a limit ends at the stop, which wakes it at once; nothing follows.
TEST(ScreenRows, TheStopEndsAnEndlessWaitAtOnce) {
  Rig rig;
  rig.host.rows = {"px-1|1,000000|0|0:0;", "j-65,0:0;"};
  rig.screen.pixel_at = [](int, int, int64_t) -> std::optional<uint32_t> { return std::nullopt; };
  rig.waiter.stop_at = 5'000'005;
  rig.waiter.on_stop = [&] { rig.run.stop(); };
  rig.play();
  EXPECT_EQ(rig.clock.now, 5'000'005);
  for (const auto& e : story(rig.rec.events)) {
    EXPECT_EQ(e.find("找到"), std::string::npos) << e;
    EXPECT_EQ(e.find("超时"), std::string::npos) << e;
    EXPECT_NE(e, "e key 65,0");
  }
}

// Reverse orders run screen rows where they stand: their wait comes after the row's delay is logged
// as a bottom-up pass does, and nothing about them is swapped.
TEST(ScreenRows, ReverseOrdersRunThemWhereTheyStand) {
  Rig rig;
  rig.host.rows = {"s-1,3:5;", "img-p.png|0|0|0|0,0|0|2:5;"};
  rig.host.order_index = 3;
  rig.host.repeat = {"2"};
  rig.screen.picture_at = [](std::string_view, int64_t) { return Screen::Sighting{Screen::Look::Found, {7, 8}}; };
  rig.play();
  std::vector<std::string> input;
  for (const auto& e : rig.rec.events)
    if (e.rfind("n ", 0) == 0) input.push_back(e);
  EXPECT_EQ(input, (std::vector<std::string>{"n click 1,3", "n move_to 7,8", "n click 1,1", "n move_to 7,8",
                                             "n click 1,1", "n click 1,4"}));
}

}  // namespace
}  // namespace sk::playback::test
