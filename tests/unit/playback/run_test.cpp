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

// Delays run from the previous deadline: the time a row's own work takes (3 ms here) is absorbed,
// so a thousand rows of 10 ms end exactly ten seconds after the start.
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
    ASSERT_EQ(waiter.deadlines[k], 7'000 + 10'000 * static_cast<int64_t>(k + 1)) << k;
}

// Lateness within the limit is caught up; beyond it (a double click's pause) the next delay runs
// from now, so the rows after a stall keep their spacing instead of firing in a burst.
TEST(Pacer, CatchesUpSmallLatenessAndRestartsAfterAStall) {
  const struct {
    int64_t late_us;
    int64_t expected_deadline;
  } cases[] = {
      {0, 200'000},
      {Pacer::kMaxLateUs, 200'000},
      {Pacer::kMaxLateUs + 1, 100'000 + Pacer::kMaxLateUs + 1 + 100'000},
      {500'000, 700'000},
  };
  for (const auto& c : cases) {
    Recorder rec;
    FakeClock clock;
    FakeWaiter waiter(rec, clock);
    std::stop_source stop;
    Pacer pacer(clock, waiter, stop.get_token());
    ASSERT_TRUE(pacer.wait(100'000));
    clock.now += c.late_us;
    ASSERT_TRUE(pacer.wait(100'000));
    EXPECT_EQ(waiter.deadlines.back(), c.expected_deadline) << c.late_us;
  }
}

TEST(Pacer, NoPauseBelowOneAndNoWaitOnceStopped) {
  Recorder rec;
  FakeClock clock;
  FakeWaiter waiter(rec, clock);
  std::stop_source stop;
  Pacer pacer(clock, waiter, stop.get_token());
  EXPECT_TRUE(pacer.wait(0));
  EXPECT_TRUE(pacer.wait(-5'000));
  EXPECT_TRUE(waiter.deadlines.empty());
  EXPECT_TRUE(pacer.wait(1'000));
  EXPECT_EQ(waiter.deadlines, (std::vector<int64_t>{1'000}));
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
