// Every sequence the two backends send, and which backend the types choose.
#include "input/backends.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "fakes.h"

namespace sk::input {
namespace {

using test::RecordingComponent;
using test::RecordingOperations;
using test::RecordingSink;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Seq = std::vector<std::string>;

// ---- normal backend ----

TEST(NormalBackend, ClickEveryButtonAndKind) {
  // In the recorded events the first letter is the button (left, right, middle) and the second is
  // down or up. Kind 2 is a double click with the system's double-click time between its halves,
  // and kinds 3 and 4 send just one half, leaving the matching event to a later call.
  const Seq left_click{"LD", "LU"};
  const struct {
    int button, kind;
    Seq events;
  } cases[] = {
      {1, 1, left_click},
      {1, 0, left_click},  // kind 0 is a single click
      {0, 1, left_click},  // button 0 is the left button
      {0, 0, left_click},
      {1, 2, {"LD", "LU", "pause 437", "LD", "LU"}},
      {1, 3, {"LD"}},
      {1, 4, {"LU"}},
      {0, 3, {"LD"}},
      {2, 1, {"RD", "RU"}},
      {2, 2, {"RD", "RU", "pause 437", "RD", "RU"}},
      {2, 3, {"RD"}},
      {2, 4, {"RU"}},
      {3, 0, {"MD", "MU"}},
      {3, 1, {"MD", "MU"}},
      {3, 2, {"MD", "MU", "pause 437", "MD", "MU"}},
      {3, 3, {"MD"}},
      {3, 4, {"MU"}},
      {4, 1, {}},  // unknown buttons and kinds send nothing
      {-1, 1, {}},
      {1, 5, {}},
      {2, -1, {}},
      {3, 99, {}},
  };
  // A new sink for each case, so that events cannot carry over from the one before.
  for (const auto& c : cases) {
    RecordingSink sink;
    NormalBackend(sink).click(c.button, c.kind);
    EXPECT_EQ(sink.events, c.events) << "button " << c.button << " kind " << c.kind;
  }
}

TEST(NormalBackend, DoubleClickPausesTheSystemTimeAndEndsWhenStopped) {
  RecordingSink sink;
  sink.double_click = 500;
  NormalBackend(sink).click(1, 2);
  EXPECT_THAT(sink.events, ElementsAre("LD", "LU", "pause 500", "LD", "LU"));

  // A false result from the pause means the run was stopped. The second click is then dropped; the
  // first is already complete, so no button stays down.
  RecordingSink stopped;
  stopped.pause_result = false;
  NormalBackend(stopped).click(1, 2);
  EXPECT_THAT(stopped.events, ElementsAre("LD", "LU", "pause 437"));
}

TEST(NormalBackend, KeyActions) {
  // Action 1 presses and 2 releases, and a caller using them has to pair them. Any other value,
  // even a negative one, is a full tap.
  const struct {
    int action;
    Seq events;
  } cases[] = {
      {1, {"65 down"}},
      {2, {"65 up"}},
      {0, {"65 down", "pump", "65 up"}},  // a tap serves messages between down and up
      {3, {"65 down", "pump", "65 up"}},  // so does every other action
      {-1, {"65 down", "pump", "65 up"}},
  };
  for (const auto& c : cases) {
    RecordingSink sink;
    NormalBackend(sink).key(65, c.action);
    EXPECT_EQ(sink.events, c.events) << "action " << c.action;
  }
}

TEST(NormalBackend, CombinationAndChordReleaseInPressingOrder) {
  // Keys come up in the order they went down, so 17 is released before 65 and not after it. A 0 is
  // left out as the third key of combination and as the second or third of key_chord; the keys
  // after it still count, as combination(17, 16, 0, 65) shows.
  const struct {
    std::function<void(NormalBackend&)> call;
    Seq events;
  } cases[] = {
      {[](NormalBackend& b) { b.combination(17, 65); }, {"17 down", "65 down", "17 up", "65 up"}},
      {[](NormalBackend& b) { b.combination(17, 16, 65); },
       {"17 down", "16 down", "65 down", "17 up", "16 up", "65 up"}},
      {[](NormalBackend& b) { b.combination(17, 16, 0, 65); },  // a third key of 0 is skipped
       {"17 down", "16 down", "65 down", "17 up", "16 up", "65 up"}},
      {[](NormalBackend& b) { b.combination(17, 18, 16, 46); },
       {"17 down", "18 down", "16 down", "46 down", "17 up", "18 up", "16 up", "46 up"}},
      {[](NormalBackend& b) { b.combination(17, 0); }, {"17 down", "0 down", "17 up", "0 up"}},  // k2 is never skipped
      {[](NormalBackend& b) { b.key_chord(123, 9, 0); }, {"123 down", "9 down", "123 up", "9 up"}},
      {[](NormalBackend& b) { b.key_chord(13, 0, 0); }, {"13 down", "13 up"}},
      {[](NormalBackend& b) { b.key_chord(17, 0, 65); }, {"17 down", "65 down", "17 up", "65 up"}},
      {[](NormalBackend& b) { b.key_chord(17, 16, 65); },
       {"17 down", "16 down", "65 down", "17 up", "16 up", "65 up"}},
      {[](NormalBackend& b) { b.key_chord(0, 0, 0); }, {"0 down", "0 up"}},  // k1 is never skipped
  };
  for (const auto& c : cases) {
    RecordingSink sink;
    NormalBackend b(sink);
    c.call(b);
    EXPECT_EQ(sink.events, c.events);
  }
}

TEST(NormalBackend, Moves) {
  RecordingSink sink;
  NormalBackend b(sink);
  // Relative moves start from the position read at that moment, so the three calls build on each
  // other: 5 - 10 is -5, and after the jump to (300,-20) the step (7,8) ends at (307,-12).
  b.move_by(-10, 0);  // from (5, 5)
  b.move_to(300, -20);
  b.move_by(7, 8);
  EXPECT_THAT(sink.events, ElementsAre("at -5,5", "at 300,-20", "at 307,-12"));

  RecordingSink edge;
  // One step from either limit, so a plain addition of 10 or -10 would leave the range on both
  // axes.
  edge.position = {INT_MAX - 1, INT_MIN + 1};
  NormalBackend(edge).move_by(10, -10);  // held to the int range, no overflow
  EXPECT_THAT(edge.events, ElementsAre("at " + std::to_string(INT_MAX) + "," + std::to_string(INT_MIN)));
}

TEST(NormalBackend, ClickAtEveryType) {
  // The move comes first, or the click would land at the old place. Types 1 and 3 are double
  // clicks sent without the pause that click makes. Unlisted types fall back to a single left
  // click, whereas click sends nothing for values it does not know.
  const struct {
    int type;
    Seq events;
  } cases[] = {
      {0, {"at 500,300", "LD", "LU"}},
      {1, {"at 500,300", "LD", "LU", "LD", "LU"}},
      {2, {"at 500,300", "RD", "RU"}},
      {3, {"at 500,300", "RD", "RU", "RD", "RU"}},
      {4, {"at 500,300", "LD", "LU"}},
      {-7, {"at 500,300", "LD", "LU"}},
  };
  for (const auto& c : cases) {
    RecordingSink sink;
    NormalBackend(sink).click_at(500, 300, c.type);
    EXPECT_EQ(sink.events, c.events) << "type " << c.type;
  }
}

// ---- enhanced backend ----

TEST(EnhancedBackend, ClickTable) {
  // Rows are buttons 1 to 3 and columns kinds 1 to 4. Just the left button has a double click of
  // its own; for the others it is two single clicks in a row.
  const Seq table[3][4] = {
      {{"LeftClick"}, {"LeftDoubleClick"}, {"LeftDown"}, {"LeftUp"}},
      {{"RightClick"}, {"RightClick", "RightClick"}, {"RightDown"}, {"RightUp"}},
      {{"MiddleClick"}, {"MiddleClick", "MiddleClick"}, {"MiddleDown"}, {"MiddleUp"}},
  };
  // Both loops run past the listed values at either end, which covers 0 and negative numbers as
  // well.
  for (int button = -1; button <= 4; ++button) {
    for (int kind = -1; kind <= 5; ++kind) {
      RecordingComponent dm;
      EnhancedBackend(dm).click(button, kind);
      // Also guards the lookup below: for an unlisted pair button - 1 or kind - 1 would index
      // outside the table.
      const bool listed = button >= 1 && button <= 3 && kind >= 1 && kind <= 4;
      // Button 0 and kind 0 send nothing here, like every value the table does not list.
      EXPECT_EQ(dm.calls, listed ? table[button - 1][kind - 1] : Seq{}) << "button " << button << " kind " << kind;
    }
  }
}

TEST(EnhancedBackend, KeysMovesAndTheOperationsItLacks) {
  RecordingComponent dm;
  EnhancedBackend b(dm);
  // Differs from the normal backend, where an action other than 1 or 2 is a tap: here 0 is the
  // tap, and 3 and -1 send nothing.
  b.key(65, 0);
  b.key(65, 1);
  b.key(65, 2);
  b.key(65, 3);  // no tap for other actions
  b.key(65, -1);
  // The second key is pressed and released while the first is held, so 17 comes up last. The
  // normal backend releases it first.
  b.combination(17, 65);
  b.combination(17, 16, 65, 18);  // two keys only
  b.move_to(300, 400);
  b.move_by(-5, -5);
  // Both calls must leave no trace, and the recorded list below ends with the move accordingly.
  b.key_chord(123, 9, 13);  // not offered
  b.click_at(500, 300, 1);  // not offered
  EXPECT_THAT(dm.calls, ElementsAre("KeyPress 65", "KeyDown 65", "KeyUp 65", "KeyDown 17", "KeyPress 65", "KeyUp 17",
                                    "KeyDown 17", "KeyPress 16", "KeyUp 17", "MoveTo 300,400", "MoveR -5,-5"));
}

// ---- routing ----

void every_operation(Operations& o) {
  // Calls each operation once, the four pointer operations first and the three key operations
  // after them. The expected lists in the next test rely on this order and on these arguments.
  o.click(1, 1);
  o.move_to(1, 2);
  o.move_by(3, 4);
  o.click_at(5, 6, 0);
  o.key(65, 0);
  o.combination(17, 65, 0, 0);
  o.key_chord(13, 0, 0);
}

TEST(BackendRouter, PointerFollowsTheMouseTypeAndKeysTheKeyboardType) {
  const Seq pointer{"click 1 1", "move_to 1 2", "move_by 3 4", "click_at 5 6 0"};
  const Seq keys{"key 65 0", "combination 17 65 0 0", "key_chord 13 0 0"};
  // Puts the recorder's label before each operation and joins the groups, so a table row can say
  // which backend gets pointer, keys or both.
  auto on = [](const std::string& label, std::initializer_list<Seq> parts) {
    Seq out;
    for (const Seq& part : parts)
      for (const auto& op : part) out.push_back(label + op);
    return out;
  };
  // Type 1 stands for the normal backend and 2 for the enhanced one, chosen separately for mouse
  // and keyboard. A type outside these two silences its own half and leaves the other working, as
  // in {-1, 2} and {0, 1}.
  const struct {
    int mouse_type, keyboard_type;
    Seq normal, enhanced;
  } cases[] = {
      {1, 1, on("n:", {pointer, keys}), {}},
      {2, 2, {}, on("e:", {pointer, keys})},
      {1, 2, on("n:", {pointer}), on("e:", {keys})},
      {2, 1, on("n:", {keys}), on("e:", {pointer})},
      {3, 0, {}, {}},  // other types send nothing
      {-1, 2, {}, on("e:", {keys})},
      {0, 1, on("n:", {keys}), {}},
  };
  for (const auto& c : cases) {
    // Both backends record in every case, so an operation sent to the wrong one, or to both, shows
    // up as well.
    RecordingOperations normal("n:"), enhanced("e:");
    BackendRouter router(normal, enhanced, c.mouse_type, c.keyboard_type);
    every_operation(router);
    EXPECT_EQ(normal.ops, c.normal) << c.mouse_type << "/" << c.keyboard_type;
    EXPECT_EQ(enhanced.ops, c.enhanced) << c.mouse_type << "/" << c.keyboard_type;
  }
}

TEST(BackendRouter, TypesCanChangeBetweenRounds) {
  RecordingOperations normal("n:"), enhanced("e:");
  BackendRouter router(normal, enhanced, 1, 1);
  router.key(13, 0);
  // New types apply from the next call on, with the same router and backends. Nothing sent earlier
  // is repeated, and the values 5 and 5 make the last key vanish on both sides.
  router.set_types(2, 2);
  router.key(13, 0);
  router.move_by(5, 5);
  router.set_types(5, 5);
  router.key(13, 0);
  EXPECT_THAT(normal.ops, ElementsAre("n:key 13 0"));
  EXPECT_THAT(enhanced.ops, ElementsAre("e:key 13 0", "e:move_by 5 5"));
}

}  // namespace
}  // namespace sk::input
