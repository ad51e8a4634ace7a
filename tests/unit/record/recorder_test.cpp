#include "record/recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "script/action_line.h"
#include "script/window_row.h"

namespace sk::record {
namespace {

using script::Row;

class FakeClock final : public SystemClock {
 public:
  int64_t now_ms() const override { return now.load() + step.load() * reads++; }
  std::atomic<int64_t> now{1'700'000'000'000};
  std::atomic<int64_t> step{0};  // added per read, so every row sees a later time
  mutable std::atomic<int64_t> reads{0};
};

class RecorderTest : public ::testing::Test {
 protected:
  // Records `event` at time `at` (milliseconds after the fixture's base time).
  void at(int64_t ms, const Event& event) {
    clock.now = base + ms;
    recorder.record(event);
  }
  Options offset_options(std::string ratio, bool first_row = true) {
    Options o;
    o.offset_mode = true;
    o.ratio_text = std::move(ratio);
    o.origin_first_row = first_row;
    return o;
  }
  std::vector<std::string> actions() {
    std::vector<std::string> out;
    for (const Row& r : recorder.take_rows()) out.push_back(r.action);
    return out;
  }

  static constexpr int64_t base = 1'700'000'000'000;
  FakeClock clock;
  Recorder recorder{clock};
};

TEST_F(RecorderTest, EachEventBecomesItsRowWithTheDelaySinceThePreviousOne) {
  recorder.start();
  at(5'000, ButtonEvent{MouseButton::Left, true});  // long after the start: still 10
  at(5'200, ButtonEvent{MouseButton::Left, false});
  at(5'201, ButtonEvent{MouseButton::Right, true});
  at(5'201, ButtonEvent{MouseButton::Right, false});
  at(5'300, ButtonEvent{MouseButton::Middle, true});
  at(5'400, ButtonEvent{MouseButton::Middle, false});
  at(6'000, KeyEvent{75, true});
  at(6'050, KeyEvent{75, true});  // auto-repeat: one row per key-down notification
  at(6'100, KeyEvent{75, false});
  at(6'200, KeyEvent{96, true});  // a code without a display name
  at(90'000'000, KeyEvent{13, false});
  at(90'000'001, PointerStart{{5, 5}});
  at(90'000'002, PointerSample{{-1920, -40}});

  const std::vector<Row> want = {
      {"s-1,3:10;", "10毫秒后: 鼠标左键 > 按下"},
      {"s-1,4:200;", "200毫秒后: 鼠标左键 > 放开"},
      {"s-2,3:1;", "1毫秒后: 鼠标右键 > 按下"},
      {"s-2,4:0;", "0毫秒后: 鼠标右键 > 放开"},
      {"s-3,3:99;", "99毫秒后: 鼠标中键 > 按下"},
      {"s-3,4:100;", "100毫秒后: 鼠标中键 > 放开"},
      {"j-75,1:600;", "600毫秒后: 按键K键 > 按下"},
      {"j-75,1:50;", "50毫秒后: 按键K键 > 按下"},
      {"j-75,2:50;", "50毫秒后: 按键K键 > 放开"},
      {"j-96,1:100;", "100毫秒后: 按键 > 按下"},
      {"j-13,2:89993800;", "89993800毫秒后: 按键回车键 > 放开"},
      {"y--1920,-40:2;", "2毫秒后: 鼠标移动 > -1920,-40"},
  };
  const auto rows = recorder.take_rows();
  EXPECT_EQ(rows, want);
  for (const Row& r : rows) EXPECT_TRUE(script::parse_action_line(r.action)) << r.action;
}

TEST_F(RecorderTest, EveryStartBeginsANewTimingChain) {
  recorder.start();
  at(0, KeyEvent{65, true});
  at(300, KeyEvent{65, false});
  recorder.stop();
  recorder.start();
  at(100'000, KeyEvent{66, true});
  at(100'040, KeyEvent{66, false});
  EXPECT_EQ(actions(), (std::vector<std::string>{"j-66,1:10;", "j-66,2:40;"}));  // old rows cleared

  // A system clock stepped back gives no negative delay, and the chain goes on from the new time.
  at(50'000, KeyEvent{67, true});
  at(50'030, KeyEvent{67, false});
  EXPECT_EQ(actions(), (std::vector<std::string>{"j-67,1:0;", "j-67,2:30;"}));
}

TEST_F(RecorderTest, OffsetModeStartsAtTheOriginAndWritesEachMoveOnce) {
  recorder.set_options(offset_options("0.5"));
  recorder.set_origin({100, 100});
  recorder.start();
  at(0, PointerStart{{140, 120}});
  for (int ms = 1; ms <= 4; ++ms) at(ms, PointerSample{{140, 120}});  // resting: one row only
  const std::vector<Row> want = {{"y-100,100:10;", "10毫秒后: 鼠标移动 > 100,100"},
                                 {"@y-20,10:1;", "1毫秒后: 鼠标偏移 > 20,10"}};
  EXPECT_EQ(recorder.take_rows(), want);
}

TEST_F(RecorderTest, OffsetsAreTruncatedAndTheMovementIsConsumed) {
  recorder.set_options(offset_options("0.5", false));
  recorder.start();
  at(0, PointerStart{{0, 0}});
  at(1, PointerSample{{0, 0}});   // at the origin: nothing yet
  at(2, PointerSample{{1, 0}});   // 0.5 -> 0, but the pixel is used up
  at(3, PointerSample{{2, 0}});   // measured from (1, 0), not from the origin
  at(4, PointerSample{{4, -3}});  // 1, -1.5 -> -1
  at(5, PointerSample{{-7, 9}});
  EXPECT_EQ(actions(), (std::vector<std::string>{"@y-0,0:10;", "@y-0,0:1;", "@y-1,-1:1;", "@y--5,6:1;"}));
}

TEST_F(RecorderTest, TheRatioAndTheModeAreReadForEveryPointerEvent) {
  struct Case {
    const char* ratio;
    int moved;
    int want;
  } cases[] = {
      {"1", 4, 4}, {"2", 4, 8}, {"0.5", 4, 2}, {"0.5", -3, -1},
      {"abc", 40, 0},  // no number: every offset is 0
      {"0.7", 10, 6},  // single-precision 0.7 lies just below 0.7
      {"1.5x", 4, 6}, {"", 9, 0},
  };
  recorder.set_options(offset_options("1", false));
  recorder.start();
  at(0, PointerStart{{0, 0}});
  int x = 0;
  bool first = true;
  for (const Case& c : cases) {
    recorder.set_options(offset_options(c.ratio, false));
    x += c.moved;
    at(1, PointerSample{{x, 0}});
    EXPECT_EQ(actions(), std::vector<std::string>{"@y-" + std::to_string(c.want) + ",0:" + (first ? "10" : "0") + ";"})
        << c.ratio << " " << c.moved;
    first = false;
  }

  // Switching to absolute mode mid-recording writes positions from the next sample on; back in
  // offset mode the movement counts from the last sampled position.
  recorder.set_options(Options{});
  at(2, PointerSample{{x, 0}});
  at(3, PointerSample{{500, 600}});
  recorder.set_options(offset_options("1", false));
  at(4, PointerSample{{510, 590}});
  EXPECT_EQ(actions(), (std::vector<std::string>{"y-500,600:2;", "@y-10,-10:1;"}));
}

TEST_F(RecorderTest, AbsoluteModeWritesOnlyChangedPositions) {
  recorder.set_origin({100, 100});  // not used in absolute mode
  recorder.start();
  at(0, PointerStart{{5, 5}});
  at(1, PointerSample{{5, 5}});
  at(2, PointerSample{{6, 5}});
  at(3, PointerSample{{6, 5}});
  at(4, PointerSample{{6, 7}});
  EXPECT_EQ(actions(), (std::vector<std::string>{"y-6,5:10;", "y-6,7:2;"}));
}

TEST_F(RecorderTest, OffsetModeWithoutTheFirstRowMeasuresTheFirstMoveFromTheOrigin) {
  recorder.set_options(offset_options("1", false));
  recorder.set_origin({100, 100});
  recorder.start();
  at(0, PointerStart{{300, 300}});
  at(1, PointerSample{{90, 130}});
  at(2, PointerSample{{91, 130}});
  EXPECT_EQ(actions(), (std::vector<std::string>{"@y--10,30:10;", "@y-1,0:1;"}));

  // A new poller start forgets the earlier offset: the origin is the reference again.
  at(3, PointerStart{{91, 130}});
  at(4, PointerSample{{91, 130}});
  EXPECT_EQ(actions(), (std::vector<std::string>{"@y--9,30:2;"}));
}

TEST_F(RecorderTest, TheOptionBoxesOfTheStartDecideWhatIsRecorded) {
  const Event events[] = {ButtonEvent{MouseButton::Left, true}, KeyEvent{65, true}, PointerStart{{0, 0}},
                          PointerSample{{3, 4}}};
  struct Case {
    bool mouse, keyboard;
    std::vector<std::string> want;
  } cases[] = {
      {true, true, {"s-1,3:10;", "j-65,1:0;", "y-3,4:0;"}},
      {true, false, {"s-1,3:10;", "y-3,4:0;"}},
      {false, true, {"j-65,1:10;"}},
      {false, false, {}},
  };
  for (const Case& c : cases) {
    Options o;
    o.mouse = c.mouse;
    o.keyboard = c.keyboard;
    recorder.set_options(o);
    const StartSteps steps = recorder.start();
    EXPECT_EQ(steps.mouse, c.mouse);
    EXPECT_EQ(steps.keyboard, c.keyboard);
    // Changed while recording: only the next start takes it.
    recorder.set_options(Options{});
    for (const Event& e : events) at(0, e);
    recorder.stop();
    EXPECT_EQ(actions(), c.want) << c.mouse << c.keyboard;
  }
}

// A pause forms nothing and its time is left out of the next delay; offset rows go on from where the
// pointer is at the resume.
TEST_F(RecorderTest, APauseRecordsNothingAndItsTimeDoesNotCount) {
  recorder.set_options(offset_options("1", false));
  recorder.start();
  at(0, PointerStart{{0, 0}});
  at(100, PointerSample{{10, 0}});
  clock.now = base + 200;
  recorder.pause();
  EXPECT_TRUE(recorder.paused());
  at(300, PointerSample{{500, 500}});
  at(400, KeyEvent{65, true});
  at(500, ButtonEvent{MouseButton::Left, true});
  clock.now = base + 5'200;
  recorder.resume({500, 500});
  EXPECT_FALSE(recorder.paused());
  at(5'250, PointerSample{{503, 500}});
  at(5'260, KeyEvent{66, true});
  EXPECT_EQ(actions(), (std::vector<std::string>{"@y-10,0:10;", "@y-3,0:150;", "j-66,1:10;"}));
}

// Thinning keeps a move that is far enough or late enough after the last kept one, and a press first
// records the move it would otherwise happen away from.
TEST_F(RecorderTest, ThinnedMovesKeepDistanceOrTimeAndPressesLandWhereThePointerIs) {
  Options o;
  o.thin_moves = true;
  o.thin_px = 5;
  o.thin_ms = 100;
  recorder.set_options(o);
  recorder.start();
  at(0, PointerStart{{0, 0}});
  at(10, PointerSample{{1, 1}});    // near and soon: dropped
  at(20, PointerSample{{3, 4}});    // 5 px away: kept
  at(30, PointerSample{{4, 4}});    // dropped
  at(140, PointerSample{{5, 4}});   // 120 ms after the last kept: kept
  at(150, PointerSample{{6, 5}});   // dropped...
  at(160, ButtonEvent{MouseButton::Left, true});  // ...but recorded before the press
  EXPECT_EQ(actions(), (std::vector<std::string>{"y-3,4:10;", "y-5,4:120;", "y-6,5:20;", "s-1,3:0;"}));

  // Off (the default): every changed position, as before.
  recorder.set_options({});
  at(170, PointerSample{{7, 5}});
  at(171, PointerSample{{8, 5}});
  EXPECT_EQ(actions(), (std::vector<std::string>{"y-7,5:10;", "y-8,5:1;"}));
}

// The program's own hotkeys and presses on the recorder's own window never become rows, nor their
// releases; the same key with other modifiers, or pressed elsewhere, does.
TEST_F(RecorderTest, OwnHotkeysAndClicksOnTheRecorderWindowAreLeftOut) {
  Options o;
  o.own_hotkeys = {{0x24, 0}, {0x77, 2}};  // Home; Ctrl+F8
  recorder.set_options(o);
  recorder.start();
  at(0, KeyEvent{0x24, true});
  at(5, KeyEvent{0x24, true});  // auto-repeat
  at(10, KeyEvent{0x24, false});
  at(20, KeyEvent{0x77, true});  // F8 alone is no hotkey
  at(30, KeyEvent{0x77, false});
  at(40, KeyEvent{0xA2, true});  // left Ctrl
  at(50, KeyEvent{0x77, true});
  at(60, KeyEvent{0xA2, false});
  at(70, KeyEvent{0x77, false});  // its release goes with it, whatever is held now
  at(80, ButtonEvent{MouseButton::Left, true, true});
  at(90, ButtonEvent{MouseButton::Left, false});  // released elsewhere: still the recorder's click
  at(100, ButtonEvent{MouseButton::Right, true});
  at(110, ButtonEvent{MouseButton::Right, false, true});  // pressed elsewhere: recorded whole
  EXPECT_EQ(actions(), (std::vector<std::string>{"j-119,1:10;", "j-119,2:10;", "j-162,1:10;", "j-162,2:20;",
                                                 "s-2,3:40;", "s-2,4:10;"}));
}

// Window rows: each press and release names the window under the pointer and its client point; the
// pointer's moves give no rows (the row moves there itself), keys stay as they are.
TEST_F(RecorderTest, WindowRowsNameTheWindowAndLeaveMovesOut) {
  Options o;
  o.window_rows = true;
  recorder.set_options(o);
  recorder.start();
  const WindowSpot notepad{"Notepad", "无标题 - 记事本", {50, 60}};
  at(0, PointerStart{{0, 0}});
  at(5, PointerSample{{300, 300}});
  at(20, ButtonEvent{MouseButton::Left, true, false, notepad});
  at(90, ButtonEvent{MouseButton::Left, false, false, WindowSpot{"Notepad", "a|b:c;y-1,2:3;", {-4, 7}}});
  at(100, KeyEvent{65, true});
  const std::vector<Row> rows = recorder.take_rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (Row{"wc-Notepad|%E6%97%A0%E6%A0%87%E9%A2%98%20%2D%20%E8%AE%B0%E4%BA%8B%E6%9C%AC,50|60|1|3:10;",
                          "10毫秒后: 窗口点击 > 无标题 - 记事本 (50,60) 左键按下"}));
  const auto second = script::parse_window_row(rows[1].action);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->title, "a|b:c;y-1,2:3;");
  EXPECT_EQ(second->x, -4);
  EXPECT_EQ(second->action, 4);
  EXPECT_EQ(second->delay, 70);
  EXPECT_FALSE(script::parse_action_line(rows[1].action)) << "older copies skip it";
  EXPECT_EQ(rows[2].action, "j-65,1:10;");
}

TEST_F(RecorderTest, NothingIsRecordedOutsideARecordingAndStopKeepsFormedRows) {
  at(0, KeyEvent{65, true});  // before any start
  EXPECT_TRUE(recorder.take_rows().empty());
  EXPECT_FALSE(recorder.recording());

  recorder.start();
  EXPECT_TRUE(recorder.recording());
  at(1, ButtonEvent{MouseButton::Left, true});  // the click on 按钮1 that stops the recording
  at(2, ButtonEvent{MouseButton::Left, false});
  recorder.stop();
  EXPECT_FALSE(recorder.recording());
  EXPECT_FALSE(recorder.record(KeyEvent{36, true}));
  at(3, PointerSample{{1, 1}});
  EXPECT_EQ(actions(), (std::vector<std::string>{"s-1,3:10;", "s-1,4:1;"}));
}

TEST_F(RecorderTest, StartDropsRowsNotYetTakenOnlyWhenTheListIsCleared) {
  recorder.start();
  at(0, KeyEvent{65, true});
  recorder.stop();
  Options keep;
  keep.clear_old_rows = false;
  recorder.set_options(keep);
  EXPECT_FALSE(recorder.start().clear_rows);
  at(1, KeyEvent{66, true});
  recorder.stop();
  recorder.set_options(Options{});
  EXPECT_EQ(actions(), (std::vector<std::string>{"j-65,1:10;", "j-66,1:10;"}));

  recorder.start();
  at(2, KeyEvent{67, true});
  recorder.stop();
  EXPECT_TRUE(recorder.start().clear_rows);
  EXPECT_TRUE(recorder.take_rows().empty());
}

TEST_F(RecorderTest, RecordWakesTheReaderOncePerBatch) {
  recorder.start();
  EXPECT_TRUE(recorder.record(KeyEvent{65, true}));
  EXPECT_FALSE(recorder.record(KeyEvent{65, false}));
  EXPECT_FALSE(recorder.record(PointerStart{{1, 1}}));  // no row
  EXPECT_EQ(recorder.take_rows().size(), 2u);
  EXPECT_FALSE(recorder.record(PointerSample{{1, 1}}));  // no row, nothing waiting
  EXPECT_TRUE(recorder.record(PointerSample{{2, 1}}));
}

TEST_F(RecorderTest, TwoThreadsFormRowsInTimestampOrder) {
  // Each clock read is 1 ms later: rows formed with the clock read outside the lock would come out
  // with a delay of 0 or 2 somewhere, or out of their thread's order.
  clock.step = 1;
  recorder.start();
  constexpr int kEach = 2'000;
  std::thread keys([&] {
    for (int i = 0; i < kEach; ++i) recorder.record(KeyEvent{65, i % 2 == 0});
  });
  std::thread pointer([&] {
    recorder.record(PointerStart{{0, 0}});
    for (int i = 1; i <= kEach; ++i) recorder.record(PointerSample{{i, 0}});
  });
  std::vector<Row> rows;
  while (rows.size() < 2 * kEach) {
    for (Row& r : recorder.take_rows()) rows.push_back(std::move(r));
  }
  keys.join();
  pointer.join();
  ASSERT_EQ(rows.size(), 2u * kEach);
  int next_x = 1, key_rows = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto line = script::parse_action_line(rows[i].action);
    ASSERT_TRUE(line) << rows[i].action;
    EXPECT_EQ(line->delay, i == 0 ? 10 : 1) << i;
    if (line->type() == script::Kind::MoveTo) {
      EXPECT_EQ(line->a, std::to_string(next_x++));
    } else {
      EXPECT_EQ(line->b, key_rows++ % 2 == 0 ? "1" : "2");
    }
  }
}

TEST(RecorderHooks, OnlyPlainButtonAndKeyNotificationsAreRecorded) {
  struct MouseCase {
    int code;
    unsigned message;
    std::optional<std::pair<MouseButton, bool>> want;
  } mouse[] = {
      {0, 0x0201, {{MouseButton::Left, true}}},    {0, 0x0202, {{MouseButton::Left, false}}},
      {0, 0x0204, {{MouseButton::Right, true}}},   {0, 0x0205, {{MouseButton::Right, false}}},
      {0, 0x0207, {{MouseButton::Middle, true}}},  {0, 0x0208, {{MouseButton::Middle, false}}},
      {0, 0x0200, {}},  // movement: the poller's business
      {0, 0x020A, {}},  {0, 0x020E, {}},  // wheels
      {0, 0x020B, {}},  {0, 0x020C, {}},  // X buttons
      {0, 0x0203, {}},  // a double-click message is no low-level notification
      {3, 0x0201, {}},  // not HC_ACTION
  };
  for (const MouseCase& c : mouse) {
    const auto got = mouse_hook_event(c.code, c.message);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << std::hex << c.message;
    if (got) {
      EXPECT_EQ(got->button, c.want->first) << std::hex << c.message;
      EXPECT_EQ(got->down, c.want->second) << std::hex << c.message;
    }
  }

  struct KeyCase {
    int code;
    unsigned message;
    std::optional<bool> down;
  } keys[] = {
      {0, 0x0100, true}, {0, 0x0101, false},
      {0, 0x0104, {}},  // WM_SYSKEYDOWN: Alt, and Home while Alt is held
      {0, 0x0105, {}},  // WM_SYSKEYUP
      {3, 0x0100, {}},
  };
  for (const KeyCase& c : keys) {
    const auto got = keyboard_hook_event(c.code, c.message, 36);
    ASSERT_EQ(got.has_value(), c.down.has_value()) << std::hex << c.message;
    if (got) {
      EXPECT_EQ(got->vk, 36);
      EXPECT_EQ(got->down, *c.down);
    }
  }
}

TEST(RecorderClock, FileTimeBecomesMillisecondsSince1970) {
  constexpr uint64_t kEpoch = 116'444'736'000'000'000ull;
  EXPECT_EQ(unix_ms_from_file_time(kEpoch), 0);
  EXPECT_EQ(unix_ms_from_file_time(kEpoch + 12'349'999), 1'234);  // truncated
  EXPECT_EQ(unix_ms_from_file_time(133'485'408'000'000'000ull), 1'704'067'200'000);  // 2024-01-01 UTC
  EXPECT_EQ(unix_ms_from_file_time(kEpoch - 15'000), -1);  // before 1970: toward zero
}

}  // namespace
}  // namespace sk::record
