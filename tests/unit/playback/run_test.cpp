#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "fakes.h"
#include "playback/pacer.h"
#include "playback/run.h"
#include "playback/texts.h"

namespace sk::playback::test {
namespace {

using namespace std::chrono_literals;

// Delays run from the ideal deadline: the time a row's own work takes (3 ms here) is absorbed, so a
// thousand rows of 10 ms end exactly ten seconds after the first wait began.
TEST(Pacer, ManyRowsDoNotDrift) {
  Recorder rec;
  FakeClock clock;
  clock.now = 7'000;
  FakeWaiter waiter(rec, clock);
  std::stop_source stop;
  Pacer pacer(clock, waiter, stop.get_token());
  for (int row = 0; row < 1000; ++row) {
    clock.now += 3'000;
    ASSERT_TRUE(pacer.wait(10'000));
  }
  ASSERT_EQ(waiter.deadlines.size(), 1000u);
  for (size_t k = 0; k < waiter.deadlines.size(); ++k)
    ASSERT_EQ(waiter.deadlines[k], 10'000 + 10'000 * static_cast<int64_t>(k + 1)) << k;
}

// A wait that ends late is made up over the following rows, at most 1 ms per row of 10 ms or more and
// a tenth of a shorter delay, so the rows after it never come squeezed together. Lateness beyond the
// limit (a stall) is dropped instead: the rows after it keep their spacing. The schedule starts at
// the first wait, not when the pacer was made.
TEST(Pacer, LatenessIsMadeUpAtMostAnAllowancePerRow) {
  struct Row {
    int64_t delay_us;
    int64_t late_us = 0;  // the wait ends this much after its deadline
  };
  const std::vector<Row> ten_ms(6, Row{10'000});
  const auto rows = [](std::vector<Row> head, const std::vector<Row>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const struct {
    const char* what;
    int64_t set_up_us;  // between making the pacer and its first wait
    std::vector<Row> rows;
    std::vector<int64_t> deadlines;
    int64_t min_gap_us;  // from the end of one wait to the next deadline
  } cases[] = {
      {"on time", 0, rows({}, ten_ms), {10'000, 20'000, 30'000, 40'000, 50'000, 60'000}, 10'000},
      {"one row 5 ms late", 0, rows({{10'000, 5'000}}, ten_ms),
       {10'000, 24'000, 33'000, 42'000, 51'000, 60'000, 70'000}, 9'000},
      {"1 ms rows, one 0.5 ms late", 0, rows({{1'000, 500}}, std::vector<Row>(5, Row{1'000})),
       {1'000, 2'400, 3'300, 4'200, 5'100, 6'000}, 900},
      {"late by the limit", 0, rows({{10'000, Pacer::kMaxLateUs}}, {{10'000}, {10'000}}),
       {10'000, 69'000, 78'000}, 9'000},
      {"late past the limit", 0, rows({{10'000, Pacer::kMaxLateUs + 1}}, {{10'000}, {10'000}}),
       {10'000, 70'001, 80'001}, 10'000},
      {"a stall of half a second", 0, rows({{100'000, 500'000}}, {{100'000}, {100'000}}),
       {100'000, 700'000, 800'000}, 100'000},
      {"first wait long after the start", 5'000'000, rows({}, {{10'000}, {10'000}}),
       {5'010'000, 5'020'000}, 10'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder rec;
    FakeClock clock;
    FakeWaiter waiter(rec, clock);
    std::stop_source stop;
    Pacer pacer(clock, waiter, stop.get_token());
    clock.now += c.set_up_us;
    for (const Row& row : c.rows) {
      waiter.late_us = row.late_us;
      ASSERT_TRUE(pacer.wait(row.delay_us));
    }
    EXPECT_EQ(waiter.deadlines, c.deadlines);
    for (size_t k = 1; k < waiter.deadlines.size(); ++k)
      EXPECT_GE(waiter.deadlines[k] - waiter.returns[k - 1], c.min_gap_us) << k;
  }
}

// A delay whose deadline lies beyond the clock's range must not wrap into the past and fire at once.
TEST(Pacer, DelayBeyondTheClockWaitsUntilTheStop) {
  for (const int64_t us : {INT64_MAX, INT64_MAX - 5'000, INT64_MAX / 2 + 1}) {
    Recorder rec;
    FakeClock clock;
    FakeWaiter waiter(rec, clock);
    std::stop_source stop;
    Pacer pacer(clock, waiter, stop.get_token());
    clock.now = INT64_MAX / 2;
    ASSERT_TRUE(pacer.wait(10'000));
    waiter.stop_at = INT64_MAX / 2 + 3'600'000'000LL;
    waiter.on_stop = [&] { stop.request_stop(); };
    EXPECT_FALSE(pacer.wait(us)) << us;
    EXPECT_EQ(waiter.deadlines.back(), input::kNever) << us;
    EXPECT_EQ(clock.now, *waiter.stop_at) << us;
  }
}

// The schedule starts at the first call, a delay of 0 included: the next row's deadline counts from
// it, so the 0.3 ms that row's work took is absorbed.
TEST(Pacer, NoPauseBelowOneAndNoWaitOnceStopped) {
  Recorder rec;
  FakeClock clock;
  FakeWaiter waiter(rec, clock);
  std::stop_source stop;
  Pacer pacer(clock, waiter, stop.get_token());
  clock.now = 2'000;
  EXPECT_TRUE(pacer.wait(0));
  EXPECT_TRUE(pacer.wait(-5'000));
  EXPECT_TRUE(waiter.deadlines.empty());
  clock.now += 300;
  EXPECT_TRUE(pacer.wait(1'000));
  EXPECT_EQ(waiter.deadlines, (std::vector<int64_t>{3'000}));
  stop.request_stop();
  EXPECT_FALSE(pacer.wait(0));
  EXPECT_FALSE(pacer.wait(1'000));
  EXPECT_EQ(waiter.deadlines.size(), 1u);
}

// An operation that passed the gate before the stop finishes before stop() returns; none passes after.
TEST(RunGate, StopWaitsOutTheOperationInFlightAndLetsNoneThrough) {
  playback::Run run;
  std::atomic<bool> inside{false}, release{false}, stop_returned{false};
  std::atomic<int> sent{0};
  std::thread worker([&] {
    run.pass([&] {
      inside = true;
      while (!release) std::this_thread::yield();
      ++sent;
    });
    if (run.pass([&] { ++sent; })) ADD_FAILURE() << "an operation passed after the stop";
  });
  while (!inside) std::this_thread::yield();
  std::thread stopper([&] {
    run.stop();
    stop_returned = true;
  });
  while (run.live()) std::this_thread::yield();
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(stop_returned) << "stop returned while an operation was still sending";
  release = true;
  stopper.join();
  EXPECT_EQ(sent, 1);
  worker.join();
  EXPECT_EQ(sent, 1);
}

// A pause inside an operation (a double click's) wakes on the token, so the stop does not wait for it.
// Also from the run's own thread, inside an operation.
TEST(RunGate, StopWakesAPauseInsideAnOperation) {
  playback::Run run;
  std::atomic<bool> inside{false};
  std::thread worker([&] {
    run.pass([&] {
      inside = true;
      std::mutex m;
      std::condition_variable_any cv;
      std::unique_lock lock(m);
      cv.wait(lock, run.token(), [] { return false; });
    });
  });
  while (!inside) std::this_thread::yield();
  run.stop();
  worker.join();
  EXPECT_FALSE(run.live());

  playback::Run own;
  EXPECT_TRUE(own.pass([&] { own.stop(); }));
  EXPECT_FALSE(own.pass([] {}));
}

// The steady clock and a waiter on a condition variable: the real shape of a stop that lands in a
// ten-minute delay on another thread. The test would hang if the wait did not wake.
TEST(RunGate, StopFromAnotherThreadEndsATenMinuteDelay) {
  struct SteadyClock final : input::Clock {
    int64_t now_us() const override {
      return std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
          .count();
    }
  } clock;
  struct CvWaiter final : input::Waiter {
    bool wait_until(int64_t deadline_us, std::stop_token stop) override {
      std::mutex m;
      std::condition_variable_any cv;
      std::unique_lock lock(m);
      cv.wait_until(lock, stop, std::chrono::steady_clock::time_point(std::chrono::microseconds(deadline_us)),
                    [] { return false; });
      return !stop.stop_requested();
    }
  } waiter;
  Recorder rec;
  FakeClock unused;
  FakeOps normal(rec, "n", unused), enhanced(rec, "e", unused);
  playback::Run run;
  FakeHost host(rec, run);
  host.rows = {"j-65,0:600000;", "j-66,0:0;"};
  std::atomic<bool> waiting{false};
  rec.after = [&](const std::string& e) { waiting = e.starts_with("+[挂机]编程_时钟"); };
  std::thread worker([&] { play_program(host, {normal, enhanced, clock, waiter}, run); });
  while (!waiting) std::this_thread::yield();
  run.stop();
  worker.join();
  EXPECT_EQ(rec.events.back(), "+[挂机]编程_时钟：600000毫秒后执行 j-65,0:600000;\r\n");
}

TEST(Texts, StartLinesAndRepeatBox) {
  EXPECT_EQ(texts::program_start_line(texts::Origin::Toggle, 1234), "[任务]启动_挂机：编程模式，成功1234\r\n");
  EXPECT_EQ(texts::program_start_line(texts::Origin::Scheduler, 5), "[计划]启动_挂机：编程模式，成功5\r\n");
  EXPECT_EQ(texts::program_start_line(texts::Origin::Toggle, std::nullopt), "[任务]启动_挂机：编程模式，失败\r\n");
  EXPECT_EQ(texts::program_start_line(texts::Origin::Scheduler, std::nullopt),
            "[计划]启动_挂机：编程模式，失败\r\n");
  EXPECT_EQ(texts::generic_start_line(77), "[任务]启动_挂机：通用模式，成功77\r\n");
  EXPECT_EQ(texts::generic_start_line(std::nullopt), "[任务]启动_挂机：通用模式，失败\r\n");
  EXPECT_EQ(texts::running_caption("Home"), "停止（Home）");

  const struct {
    const char* typed;
    std::optional<std::string> becomes;
  } repeat[] = {{"-1", "0"}, {" -7x", "0"}, {"-0", std::nullopt}, {"-", std::nullopt},
                {"5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}};
  for (const auto& r : repeat) EXPECT_EQ(texts::corrected_repeat_text(r.typed), r.becomes) << r.typed;
}

}  // namespace
}  // namespace sk::playback::test
