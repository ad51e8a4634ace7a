// A stop that has returned is final for every runner: each one, busy sending on its own thread, sends
// nothing once the run's stop() has returned, and ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "../playback/fakes.h"
#include "playback/engine.h"
#include "repeat/slot_worker.h"

namespace sk {
namespace {

using namespace std::chrono_literals;

// The worker thread increments the counter while the test thread reads it, hence the atomic. Every
// operation counts, so a late send of any kind changes the total.
struct CountingOps final : input::Operations {
  std::atomic<int> sent{0};
  void click(int, int) override { ++sent; }
  void move_to(int, int) override { ++sent; }
  void move_by(int, int) override { ++sent; }
  void key(int, int) override {
    ++sent;
    std::this_thread::yield();  // a press takes a moment: the stop may land in the middle
  }
  void combination(int, int, int, int) override { ++sent; }
  void key_chord(int, int, int) override { ++sent; }
  void click_at(int, int, int) override { ++sent; }
};

struct SteadyClock final : input::Clock {
  // Microseconds since the steady clock's epoch, the same scale on which CvWaiter reads its
  // deadlines.
  int64_t now_us() const override {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

struct CvWaiter final : input::Waiter {
  bool wait_until(int64_t deadline_us, std::stop_token stop) override {
    // Mutex and condition variable are local and nobody notifies them: only the deadline or the
    // stop token can end the wait. The constant false predicate sends spurious wakeups back to
    // waiting.
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    // kNever becomes the clock's largest time point directly, without going through the
    // microsecond conversion.
    const auto until = deadline_us == input::kNever
                           ? std::chrono::steady_clock::time_point::max()
                           : std::chrono::steady_clock::time_point(std::chrono::microseconds(deadline_us));
    cv.wait_until(lock, stop, until, [] { return false; });
    // False means the stop was requested, even if the deadline passed at the same moment.
    return !stop.stop_requested();
  }
};

struct Slot final : repeat::SlotHost {
  repeat::SlotReading read() override { return {"1", "A键", "0"}; }  // no pause between presses
};

TEST(StopIsFinal, NothingIsSentOnceStopReturnedForEveryRunner) {
  // Each body runs on the worker thread and builds its own host, clock and waiter there, so the
  // run and the counter are all it shares with the test thread.
  struct Runner {
    const char* name;
    std::function<void(playback::Run&, CountingOps&)> body;
  };
  const Runner runners[] = {
      {"programming run",
       [](playback::Run& run, CountingOps& ops) {
         playback::test::Recorder rec;
         playback::test::FakeHost host(rec, run);
         host.rows = {"j-65,0:0;", "s-1,1:0;", "j-66,1:0;"};
         host.mouse_type = host.keyboard_type = "1";
         host.repeat = {"0"};
         SteadyClock clock;
         CvWaiter waiter;
         playback::play_program(host, {ops, ops, clock, waiter}, run);
       }},
      {"generic run",
       [](playback::Run& run, CountingOps& ops) {
         playback::test::Recorder rec;
         playback::test::FakeHost host(rec, run);
         host.mouse_type = host.keyboard_type = "1";
         SteadyClock clock;
         CvWaiter waiter;
         playback::play_generic(host, {ops, ops, clock, waiter}, run);
       }},
      {"key-presser slot worker",
       [](playback::Run& run, CountingOps& ops) {
         Slot slot;
         // Fills the router's second backend. Presses must reach the first one: the test spins
         // until its counter leaves zero.
         CountingOps unused;
         input::BackendRouter router(ops, unused);
         SteadyClock clock;
         CvWaiter waiter;
         repeat::press_slot(slot, router, run, clock, waiter);
       }},
  };
  for (const Runner& r : runners) {
    // Repeated because the stop lands at a different point of the send loop each time.
    for (int round = 0; round < 20; ++round) {
      playback::Run run;
      CountingOps ops;
      std::thread worker([&] { r.body(run, ops); });
      while (ops.sent == 0) std::this_thread::yield();
      // The loop above has already seen one send, so the stop meets a runner that is really
      // sending, not one that has yet to start.
      run.stop();
      // Read straight after stop() returns; any send that slips through later makes the final
      // count differ.
      const int at_stop = ops.sent;
      // Gives a runner that ignores the stop time to send again. The join then proves that it
      // ends, and must come before run and ops go out of scope.
      std::this_thread::sleep_for(1ms);
      worker.join();
      EXPECT_EQ(ops.sent, at_stop) << r.name << ": sent after the stop returned";
    }
  }
}

// An interval too long for the clock ("1e13" seconds) waits until the stop: no burst of presses from
// a deadline wrapped into the past.
TEST(SlotWorker, EndlessIntervalPressesOnceAndWaitsForTheStop) {
  struct Endless final : repeat::SlotHost {
    // 1e13 seconds are 1e19 microseconds, above the int64_t limit of about 9.22e18, so a plain
    // conversion to a deadline would overflow.
    repeat::SlotReading read() override { return {"1", "A键", "1e13"}; }
  } slot;
  playback::Run run;
  CountingOps ops, unused;
  input::BackendRouter router(ops, unused);
  SteadyClock clock;
  CvWaiter waiter;
  std::thread worker([&] { repeat::press_slot(slot, router, run, clock, waiter); });
  while (ops.sent == 0) std::this_thread::yield();
  // Long enough for a wrapped deadline to show itself as extra presses before the stop.
  std::this_thread::sleep_for(50ms);
  run.stop();
  // Returns only if the stop wakes the endless wait; otherwise the test hangs here.
  worker.join();
  EXPECT_EQ(ops.sent, 1);
}

}  // namespace
}  // namespace sk
