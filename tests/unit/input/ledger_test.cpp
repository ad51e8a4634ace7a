// The ledger of held input: what a stop releases, and that nothing of the run passes after a stop.
#include "input/ledger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "fakes.h"

namespace sk::input {
namespace {

using test::RecordingOperations;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Ledger, StopReleasesWhatThePressRowsLeftDown) {
  RecordingOperations out;
  Ledger ledger(out);
  ledger.key(17, 1);   // press row
  ledger.click(1, 3);  // press row
  ledger.key(65, 1);
  ledger.key(65, 2);  // released by the run itself
  EXPECT_THAT(ledger.held(), ElementsAre(Held{Held::Key, 17}, Held{Held::Button, 1}));
  out.ops.clear();
  ledger.stop();
  // The latest press first.
  EXPECT_THAT(out.ops, ElementsAre("click 1 4", "key 17 2"));
  EXPECT_THAT(ledger.held(), IsEmpty());
}

TEST(Ledger, CallsThatReleaseLeaveNothingHeld) {
  const struct {
    const char* what;
    void (*run)(Ledger&);
  } cases[] = {
      {"tap", [](Ledger& l) { l.key(65, 0); }},
      {"press then release", [](Ledger& l) { l.key(65, 1); l.key(65, 2); }},
      {"button press then release", [](Ledger& l) { l.click(2, 3); l.click(2, 4); }},
      {"press then click", [](Ledger& l) { l.click(1, 3); l.click(1, 1); }},
      {"press then double click", [](Ledger& l) { l.click(3, 3); l.click(3, 2); }},
      {"press then tap", [](Ledger& l) { l.key(65, 1); l.key(65, 0); }},
      {"press then combination", [](Ledger& l) { l.key(17, 1); l.key(65, 1); l.combination(17, 65); }},
      {"combination", [](Ledger& l) { l.combination(17, 65); }},
      {"clicks and moves", [](Ledger& l) { l.click(1, 1); l.click(2, 2); l.click_at(1, 2, 3); l.move_by(1, 1); }},
      {"key chord", [](Ledger& l) { l.key_chord(123, 9, 0); }},
  };
  for (const auto& c : cases) {
    RecordingOperations out;
    Ledger ledger(out);
    c.run(ledger);
    EXPECT_THAT(ledger.held(), IsEmpty()) << c.what;
    const size_t sent = out.ops.size();
    ledger.stop();
    EXPECT_EQ(out.ops.size(), sent) << c.what << ": the stop sent a release";
  }
}

TEST(Ledger, ReleaseOfSomethingNotHeldIsPassedOnAndHarmless) {
  RecordingOperations out;
  Ledger ledger(out);
  ledger.key(65, 2);
  ledger.click(1, 4);
  EXPECT_THAT(out.ops, ElementsAre("key 65 2", "click 1 4"));
  EXPECT_THAT(ledger.held(), IsEmpty());
  ledger.stop();
  EXPECT_THAT(out.ops, ElementsAre("key 65 2", "click 1 4"));
}

TEST(Ledger, PressingTwiceNeedsOneRelease) {
  RecordingOperations out;
  Ledger ledger(out);
  ledger.key(16, 1);
  ledger.key(16, 1);
  ledger.release_all();
  EXPECT_THAT(out.ops, ElementsAre("key 16 1", "key 16 1", "key 16 2"));
  ledger.key(16, 1);  // release_all keeps the ledger open
  EXPECT_THAT(ledger.held(), ElementsAre(Held{Held::Key, 16}));
}

// Keys only a normal combination releases stay noted: an extra release is harmless, a missed one is not.
TEST(Ledger, KeysBeyondTheSecondOfACombinationStayNoted) {
  RecordingOperations out;
  Ledger ledger(out);
  ledger.key(18, 1);
  ledger.combination(17, 16, 18);
  EXPECT_THAT(ledger.held(), ElementsAre(Held{Held::Key, 18}));
}

TEST(Ledger, NothingPassesAfterStop) {
  RecordingOperations out;
  Ledger ledger(out);
  ledger.stop();
  ledger.key(65, 1);
  ledger.click(1, 3);
  ledger.click(1, 1);
  ledger.move_to(1, 1);
  ledger.move_by(1, 1);
  ledger.combination(17, 65);
  ledger.key_chord(13, 0, 0);
  ledger.click_at(1, 1, 0);
  EXPECT_THAT(out.ops, IsEmpty());
  EXPECT_THAT(ledger.held(), IsEmpty());
}

// A worker presses and releases as fast as it can while another thread stops it: once stop() returns,
// nothing more arrives, and the key is up.
TEST(Ledger, StopFromAnotherThreadIsFinal) {
  struct Counting final : Operations {
    std::mutex m;
    std::vector<int> keys;  // +code down, -code up
    void click(int, int) override {}
    void move_to(int, int) override {}
    void move_by(int, int) override {}
    void key(int code, int action) override {
      std::lock_guard lock(m);
      keys.push_back(action == 2 ? -code : code);
    }
    void combination(int, int, int, int) override {}
    void key_chord(int, int, int) override {}
    void click_at(int, int, int) override {}
  } out;
  Ledger ledger(out);
  std::atomic<bool> started{false};
  std::jthread worker([&](std::stop_token st) {
    while (!st.stop_requested()) {
      ledger.key(65, 1);
      started = true;
      ledger.key(65, 2);
      ledger.key(66, 1);
    }
  });
  while (!started) std::this_thread::yield();
  ledger.stop();
  size_t at_stop;
  {
    std::lock_guard lock(out.m);
    at_stop = out.keys.size();
    // Every press that went out was followed by its release.
    int down65 = 0, down66 = 0;
    for (int k : out.keys) {
      if (k == 65) down65 = 1;
      if (k == -65) down65 = 0;
      if (k == 66) down66 = 1;
      if (k == -66) down66 = 0;
    }
    EXPECT_EQ(down65, 0);
    EXPECT_EQ(down66, 0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  worker.request_stop();
  worker.join();
  std::lock_guard lock(out.m);
  EXPECT_EQ(out.keys.size(), at_stop);
}

}  // namespace
}  // namespace sk::input
