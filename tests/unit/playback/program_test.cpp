#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "fakes.h"
#include "playback/engine.h"

namespace sk::playback::test {
namespace {

Events cat(std::initializer_list<Events> parts) {
  Events all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The three rows of the edge-case runs: a left press, a move, a Ctrl release. Mouse type 1 (normal
// backend, "n"), keyboard type 2 (enhanced, "e").
const std::string R1 = "s-1,3:100;", R2 = "y-640,480:200;", R3 = "j-17,2:300;";

const Events H0 = {"=[挂机]编程_正序循环： 2024年5月6日13时5分9秒\r\n"};
const Events H1 = {"=[挂机]编程_反序循环： 2024年5月6日13时5分9秒\r\n"};
const Events H2 = {"=[挂机]编程_正反循环： 2024年5月6日13时5分9秒\r\n"};
const Events H3 = {"=[挂机]编程_正反循环_逆向点击： 2024年5月6日13时5分9秒\r\n"};

// Rows played top down: the delay comes before the action.
const Events F1 = {"sel 0", "+[挂机]编程_读取：成功，进行> s-1,3:100;\r\n",
                   "+[挂机]编程_时钟：100毫秒后执行 s-1,3:100;\r\n", "wait 100",
                   "+[挂机]编程_动作：点击鼠标1:3\r\n", "n click 1,3"};
const Events F2 = {"sel 1", "+[挂机]编程_读取：成功，进行> y-640,480:200;\r\n",
                   "+[挂机]编程_时钟：200毫秒后执行 y-640,480:200;\r\n", "wait 200",
                   "n move_to 640,480", "+[挂机]编程_动作：移动鼠标640,480\r\n"};
const Events F3 = {"sel 2", "+[挂机]编程_读取：成功，进行> j-17,2:300;\r\n",
                   "+[挂机]编程_时钟：300毫秒后执行 j-17,2:300;\r\n", "wait 300",
                   "+[挂机]编程_动作：单个按键17,2\r\n", "e key 17,2"};
// Rows played bottom up: the delay comes after the action.
const Events B1 = {"sel 0", "+[挂机]编程_读取：成功，进行> s-1,3:100;\r\n",
                   "+[挂机]编程_动作：点击鼠标1:3\r\n", "n click 1,3",
                   "+[挂机]编程_时钟：s-1,3:100;执行完等待100毫秒\r\n", "wait 100"};
const Events B2 = {"sel 1", "+[挂机]编程_读取：成功，进行> y-640,480:200;\r\n", "n move_to 640,480",
                   "+[挂机]编程_动作：移动鼠标640,480\r\n",
                   "+[挂机]编程_时钟：y-640,480:200;执行完等待200毫秒\r\n", "wait 200"};
const Events B3 = {"sel 2", "+[挂机]编程_读取：成功，进行> j-17,2:300;\r\n",
                   "+[挂机]编程_动作：单个按键17,2\r\n", "e key 17,2",
                   "+[挂机]编程_时钟：j-17,2:300;执行完等待300毫秒\r\n", "wait 300"};
// Order 3 bottom up: the press becomes a release, the release a press.
const Events X1 = {"sel 0", "+[挂机]编程_读取：成功，进行> s-1,3:100;\r\n",
                   "+[挂机]编程_动作：点击鼠标1:4\r\n", "n click 1,4",
                   "+[挂机]编程_时钟：s-1,3:100;执行完等待100毫秒\r\n", "wait 100"};
const Events X3 = {"sel 2", "+[挂机]编程_读取：成功，进行> j-17,2:300;\r\n",
                   "+[挂机]编程_动作：单个按键17,1\r\n", "e key 17,1",
                   "+[挂机]编程_时钟：j-17,2:300;执行完等待300毫秒\r\n", "wait 300"};

const Events T1 = {"title 注释（累计1次）"}, T2 = {"title 注释（累计2次）"}, T3 = {"title 注释（累计3次）"};
const Events END = {"title 注释", "stop_all"};

struct OrderCase {
  int order;
  const char* repeat;
  Events expected;
};

const OrderCase kOrderCases[] = {
    {0, "2", cat({H0, F1, F2, F3, T1, H0, F1, F2, F3, T2, END})},
    {1, "1", cat({H1, B3, B2, B1, T1, END})},
    {2, "3", cat({H2, F1, F2, F3, T1, H2, B3, B2, B1, T2, H2, F1, F2, F3, T3, END})},
    {3, "2", cat({H3, F1, F2, F3, T1, H3, X3, B2, X1, T2, END})},
};

void set_up(Rig& rig, const OrderCase& c) {
  rig.host.rows = {R1, R2, R3};
  rig.host.order_index = c.order;
  rig.host.repeat = {c.repeat};
}

TEST(ProgramPlayback, FourOrdersPlayTheEdgeCaseRunsExactly) {
  for (const auto& c : kOrderCases) {
    Rig rig;
    set_up(rig, c);
    EXPECT_EQ(rig.play(), Ending::Stopped) << "order " << c.order;
    EXPECT_EQ(rig.rec.events, c.expected) << "order " << c.order;
    EXPECT_FALSE(rig.run.live());
    EXPECT_EQ(rig.waiter.waits_without_token, 0);
    EXPECT_EQ(rig.host.type_reads, 2) << "types are read once, at the start";
  }
}

// A run begun at a row: its first pass from there (upwards in a reverse pass), the passes after it
// whole; a run of some rows plays them once, top down, and ends as a reached count does.
TEST(ProgramPlayback, ARunBegunAtARowOrOverSomeRows) {
  const struct {
    const char* what;
    int order;
    const char* repeat;
    Start start;
    Events expected;
  } cases[] = {
      {"from row 2, top down", 0, "2", {1, {}}, cat({H0, F2, F3, T1, H0, F1, F2, F3, T2, END})},
      {"from row 2, bottom up", 1, "2", {1, {}}, cat({H1, B2, B1, T1, H1, B3, B2, B1, T2, END})},
      {"from past the last row: whole", 0, "1", {7, {}}, cat({H0, F1, F2, F3, T1, END})},
      {"rows 1 and 3 once", 0, "0", {-1, {0, 2, 9}}, cat({H0, F1, F3, {"stop_all"}})},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.host.rows = {R1, R2, R3};
    rig.host.order_index = c.order;
    rig.host.repeat = {c.repeat};
    EXPECT_EQ(rig.play(c.start), Ending::Stopped) << c.what;
    EXPECT_EQ(rig.rec.events, c.expected) << c.what;
    EXPECT_FALSE(rig.run.live()) << c.what;
  }
}

// Wherever the stop lands, the run's record ends there: no further input, log line, selection,
// title or wait.
TEST(ProgramPlayback, StopAtAnyStepIsFinal) {
  for (const auto& c : kOrderCases) {
    for (size_t k = 0; k + 1 < c.expected.size(); ++k) {
      Rig rig;
      set_up(rig, c);
      rig.rec.after = [&rig, k](const std::string&) {
        if (rig.rec.events.size() == k + 1) rig.run.stop();
      };
      EXPECT_EQ(rig.play(), Ending::Stopped);
      const Events prefix(c.expected.begin(), c.expected.begin() + static_cast<long>(k) + 1);
      ASSERT_EQ(rig.rec.events, prefix) << "order " << c.order << ", stopped after event " << k;
    }
  }
}

TEST(ProgramPlayback, StopInsideATenMinuteDelayEndsTheRunThere) {
  for (int order : {0, 1}) {
    Rig rig;
    rig.host.rows = {"j-65,1:600000;", "j-65,2:10;"};
    rig.host.order_index = order;
    rig.host.repeat = {"0"};
    rig.waiter.stop_at = 5 * 60'000'000LL;  // five minutes into the first delay
    rig.waiter.on_stop = [&] { rig.run.stop(); };
    EXPECT_EQ(rig.play(), Ending::Stopped);
    const Events before = {"=[挂机]编程_正序循环： 2024年5月6日13时5分9秒\r\n", "sel 0",
                           "+[挂机]编程_读取：成功，进行> j-65,1:600000;\r\n",
                           "+[挂机]编程_时钟：600000毫秒后执行 j-65,1:600000;\r\n", "wait 600000"};
    const Events after = {"=[挂机]编程_反序循环： 2024年5月6日13时5分9秒\r\n", "sel 1",
                          "+[挂机]编程_读取：成功，进行> j-65,2:10;\r\n", "+[挂机]编程_动作：单个按键65,2\r\n",
                          "e key 65,2", "+[挂机]编程_时钟：j-65,2:10;执行完等待10毫秒\r\n", "wait 10",
                          "sel 0", "+[挂机]编程_读取：成功，进行> j-65,1:600000;\r\n",
                          "+[挂机]编程_动作：单个按键65,1\r\n", "e key 65,1",
                          "+[挂机]编程_时钟：j-65,1:600000;执行完等待600000毫秒\r\n", "wait 600000"};
    EXPECT_EQ(rig.rec.events, order == 0 ? before : after);
  }
}

// Only the action lines and the input sent, per kind and backend type.
TEST(ProgramPlayback, KindsAndBackendTypes) {
  const struct {
    const char* row;
    const char* mouse;
    const char* keyboard;
    Events expected;
  } cases[] = {
      {"s-2,2:10;", "1", "1", {"+[挂机]编程_动作：点击鼠标2:2\r\n", "n click 2,2"}},
      {"s-1,1:10;", "3", "1", {"+[挂机]编程_动作：点击鼠标1:1\r\n"}},
      {"s-1,2,3:10;", "2", "1", {"+[挂机]编程_动作：点击鼠标1,2:3\r\n", "e click 1,3"}},
      {"y-5,6:10;", " 2x", "1", {"e move_to 5,6", "+[挂机]编程_动作：移动鼠标5,6\r\n"}},
      {"y-5,6:10;", "", "1", {}},
      {"@y--10,0:10;", "1", "1", {"n move_by -10,0", "+[挂机]编程_动作：偏移鼠标-10,0\r\n"}},
      {"@y-3,4:10;", "0", "1", {}},
      {"j-13,0:10;", "1", "1", {"+[挂机]编程_动作：单个按键13,0\r\n", "n key 13,0"}},
      {"j-13,0:10;", "1", "7", {"+[挂机]编程_动作：单个按键13,0\r\n"}},
      {"j2-17,65:10;", "1", "2", {"+[挂机]编程_动作：组合按键（17,65）\r\n", "e combination 17,65"}},
      {"j2-17,65:10;", "1", "x", {"+[挂机]编程_动作：组合按键（17,65）\r\n"}},
      {"S-1,1:10;", "1", "1", {}},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.host.rows = {c.row};
    rig.host.mouse_type = c.mouse;
    rig.host.keyboard_type = c.keyboard;
    rig.play();
    Events actions;
    for (const auto& e : rig.rec.events)
      if (e.starts_with("+[挂机]编程_动作") || e.starts_with("n ") || e.starts_with("e ")) actions.push_back(e);
    EXPECT_EQ(actions, c.expected) << c.row << " mouse '" << c.mouse << "' keyboard '" << c.keyboard << "'";
  }
}

TEST(ProgramPlayback, MalformedRowsAreSkippedWithoutWaitingAndDelaysBelowOneDoNotPause) {
  Rig rig;
  rig.host.rows = {"hello", "S-1,1:40;", "s-1,1:100", "s-1,1:5;\ns-2,1:5;", "j-65,0:-5;", "j-66,0:10;"};
  rig.play();
  const Events expected = {
      "=[挂机]编程_正序循环： 2024年5月6日13时5分9秒\r\n",
      "sel 0", "+[挂机]编程_读取： 失败，跳过>hello\r\n",
      // An action line of no known kind still waits its delay, and does nothing.
      "sel 1", "+[挂机]编程_读取：成功，进行> S-1,1:40;\r\n", "+[挂机]编程_时钟：40毫秒后执行 S-1,1:40;\r\n",
      "wait 40",
      "sel 2", "+[挂机]编程_读取： 失败，跳过>s-1,1:100\r\n",
      "sel 3", "+[挂机]编程_读取： 失败，跳过>s-1,1:5;\ns-2,1:5;\r\n",
      "sel 4", "+[挂机]编程_读取：成功，进行> j-65,0:-5;\r\n", "+[挂机]编程_时钟：-5毫秒后执行 j-65,0:-5;\r\n",
      "+[挂机]编程_动作：单个按键65,0\r\n", "e key 65,0",
      "sel 5", "+[挂机]编程_读取：成功，进行> j-66,0:10;\r\n", "+[挂机]编程_时钟：10毫秒后执行 j-66,0:10;\r\n",
      "wait 10", "+[挂机]编程_动作：单个按键66,0\r\n", "e key 66,0",
      "title 注释（累计1次）", "title 注释", "stop_all"};
  EXPECT_EQ(rig.rec.events, expected);
}

Events titles_of(const Events& events) {
  Events titles;
  for (const auto& e : events)
    if (e.starts_with("title ") || e == "stop_all" || e == "next_plan") titles.push_back(e);
  return titles;
}

// Zero, negative and digitless counts never equal a pass count: hours of script time pass until the
// test stops the run after five passes.
TEST(ProgramPlayback, RepeatCountsThatNeverMatchRunUntilStopped) {
  for (const char* repeat : {"0", "-3", "abc", ""}) {
    Rig rig;
    rig.host.rows = {"j-65,0:3600000;"};
    rig.host.repeat = {repeat};
    rig.stop_after("title 注释（累计5次）");
    EXPECT_EQ(rig.play(), Ending::Stopped);
    EXPECT_EQ(titles_of(rig.rec.events),
              (Events{"title 注释（累计1次）", "title 注释（累计2次）", "title 注释（累计3次）",
                      "title 注释（累计4次）", "title 注释（累计5次）"}))
        << repeat;
    EXPECT_EQ(rig.rec.events.back(), "title 注释（累计5次）");
    EXPECT_EQ(rig.clock.now, 5 * 3'600'000'000LL) << "five hours of script time";
  }
}

// The count is read once at the end of every pass, so a change counts from the next pass end; a
// count lowered below the passes made never matches again.
TEST(ProgramPlayback, RepeatCountIsReadAtEveryPassEnd) {
  const struct {
    std::vector<std::string> texts;
    size_t reads;
    bool stopped_itself;
  } cases[] = {
      {{"5", "2"}, 2, true},
      {{"1"}, 1, true},
      {{"0", "0", "2"}, 5, false},  // stopped at the sixth pass end, before its read
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.host.rows = {"j-65,0:10;"};
    rig.host.repeat = c.texts;
    rig.stop_after("title 注释（累计6次）");
    rig.play();
    EXPECT_EQ(rig.host.repeat_reads, c.reads) << c.texts.front();
    const Events tail = titles_of(rig.rec.events);
    EXPECT_EQ(tail.back(), c.stopped_itself ? "stop_all" : "title 注释（累计6次）") << c.texts.front();
  }
}

// An empty pass that the run goes on from pauses before the next; the pass that reaches the count
// stops the run at once.
TEST(ProgramPlayback, EmptyListReachesAFiniteCountAtOnce) {
  Rig rig;
  rig.host.repeat = {"2"};
  rig.play();
  EXPECT_EQ(rig.rec.events, cat({H0, T1, {"wait 100"}, H0, T2, END}));
  EXPECT_EQ(rig.clock.now, 100'000);
}

// An endless run over an empty list waits 100 ms between passes instead of spinning, plays rows
// that appear meanwhile, and a stop inside such a wait ends it there.
TEST(ProgramPlayback, EmptyListPausesBetweenPassesUntilRowsAppear) {
  {
    Rig rig;
    rig.host.repeat = {"0"};
    rig.rec.after = [&](const std::string& e) {
      if (e == "title 注释（累计2次）") rig.host.rows = {R1, R2};
      if (e == "title 注释（累计3次）") rig.run.stop();
    };
    EXPECT_EQ(rig.play(), Ending::Stopped);
    EXPECT_EQ(rig.rec.events, cat({H0, T1, {"wait 100"}, H0, T2, {"wait 100"}, H0, F1, F2, T3}));
    EXPECT_EQ(rig.waiter.deadlines, (std::vector<int64_t>{100'000, 200'000, 300'000, 500'000}));
    EXPECT_EQ(rig.waiter.waits_without_token, 0);
  }
  {
    Rig rig;
    rig.host.repeat = {"0"};
    rig.waiter.stop_at = 150'000;
    rig.waiter.on_stop = [&] { rig.run.stop(); };
    EXPECT_EQ(rig.play(), Ending::Stopped);
    EXPECT_EQ(rig.rec.events, cat({H0, T1, {"wait 100"}, H0, T2, {"wait 100"}}));
    EXPECT_EQ(rig.clock.now, 150'000);
  }
}

// The seam for the plan steps: what the run does when the count is reached under each plan answer.
TEST(ProgramPlayback, CountReachedUnderAPlan) {
  {  // Sequential: the next plan script is loaded and counted from pass 1 again.
    Rig rig;
    rig.host.rows = {"j-65,0:0;"};
    rig.host.plan_kind = Plan::Sequential;
    rig.host.on_next_plan = [](FakeHost& h) {
      h.rows = {"j-66,0:0;"};
      h.repeat = {"2"};
      h.repeat_reads = 0;
    };
    rig.stop_after("next_plan", 2);
    EXPECT_EQ(rig.play(), Ending::Stopped);
    EXPECT_EQ(titles_of(rig.rec.events),
              (Events{"title 注释（累计1次）", "title 注释", "next_plan", "title 注释（累计1次）",
                      "title 注释（累计2次）", "title 注释", "next_plan"}));
    int a = 0, b = 0;
    for (const auto& e : rig.rec.events) a += e == "e key 65,0", b += e == "e key 66,0";
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
  }
  {  // Timed trigger: the body returns, the run stays live, nothing is stopped.
    Rig rig;
    rig.host.rows = {"j-65,0:0;"};
    rig.host.plan_kind = Plan::TimedTrigger;
    EXPECT_EQ(rig.play(), Ending::TimedTrigger);
    EXPECT_TRUE(rig.run.live());
    EXPECT_EQ(titles_of(rig.rec.events), (Events{"title 注释（累计1次）", "title 注释"}));
  }
  {  // Any other plan type: the passes go on counting.
    Rig rig;
    rig.host.rows = {"j-65,0:0;"};
    rig.host.plan_kind = Plan::Other;
    rig.stop_after("title 注释（累计3次）");
    EXPECT_EQ(rig.play(), Ending::Stopped);
    EXPECT_EQ(titles_of(rig.rec.events),
              (Events{"title 注释（累计1次）", "title 注释", "title 注释（累计2次）", "title 注释（累计3次）"}));
  }
}

// The order is read at every decision of a row: a switch from 0 to 1 right after the first row's
// input makes that row wait after its action too, and the rest of the pass runs bottom up.
TEST(ProgramPlayback, OrderChangedDuringAPassTakesEffectAtOnce) {
  Rig rig;
  rig.host.rows = {"j-65,0:10;", "j-66,0:20;", "j-67,0:30;"};
  rig.rec.after = [&](const std::string& e) {
    if (e == "e key 65,0") rig.host.order_index = 1;
  };
  rig.play();
  const Events expected = {
      "=[挂机]编程_正序循环： 2024年5月6日13时5分9秒\r\n",
      "sel 0", "+[挂机]编程_读取：成功，进行> j-65,0:10;\r\n", "+[挂机]编程_时钟：10毫秒后执行 j-65,0:10;\r\n",
      "wait 10", "+[挂机]编程_动作：单个按键65,0\r\n", "e key 65,0",
      "+[挂机]编程_时钟：j-65,0:10;执行完等待10毫秒\r\n", "wait 10",
      "sel 1", "+[挂机]编程_读取：成功，进行> j-66,0:20;\r\n", "+[挂机]编程_动作：单个按键66,0\r\n", "e key 66,0",
      "+[挂机]编程_时钟：j-66,0:20;执行完等待20毫秒\r\n", "wait 20",
      "sel 0", "+[挂机]编程_读取：成功，进行> j-65,0:10;\r\n", "+[挂机]编程_动作：单个按键65,0\r\n", "e key 65,0",
      "+[挂机]编程_时钟：j-65,0:10;执行完等待10毫秒\r\n", "wait 10",
      "title 注释（累计1次）", "title 注释", "stop_all"};
  EXPECT_EQ(rig.rec.events, expected);
}

// A host whose stop all forgets the run still ends it: the body stops the run itself afterwards.
TEST(ProgramPlayback, OwnStopAllAlwaysEndsTheRun) {
  struct ForgetfulHost : FakeHost {
    using FakeHost::FakeHost;
    void stop_all() override { rec.add("stop_all"); }
  };
  Rig rig;
  ForgetfulHost host(rig.rec, rig.run);
  host.rows = {"j-65,0:10;"};
  rig.rec.after = [&](const std::string&) {
    if (rig.rec.events.size() > 50) rig.run.stop();  // so that a failure ends instead of hanging
  };
  EXPECT_EQ(play_program(host, rig.devices(), rig.run), Ending::Stopped);
  EXPECT_FALSE(rig.run.live());
  EXPECT_EQ(rig.rec.events.back(), "stop_all");
}

}  // namespace
}  // namespace sk::playback::test
