#include <gtest/gtest.h>

#include <string>

#include "fakes.h"
#include "playback/engine.h"

namespace sk::playback::test {
namespace {

const std::string kHeader = "=\r\n[挂机]通用_开始： 2024年5月6日13时5分9秒\r\n";
const std::string kSend = "+[挂机]通用_动作：send \r\n";

struct GenericCase {
  const char* keyboard;
  const char* mouse;
  Events round;  // one round, then the next round's header
};

const GenericCase kGenericCases[] = {
    {"1", "1",
     {kHeader, "n key_chord 123,9,0", kSend, "wait 500", "n key_chord 13,0,0", "wait 1000",
      "n key_chord 13,0,0", kSend, "wait 100", "n key_chord 32,0,0", kSend, "wait 500",
      "n click_at 500,300,0", "wait 1000", "n click_at 500,800,1", "+[挂机]通用_动作：send0\r\n",
      "wait 1000", kHeader}},
    {"2", "2",
     {kHeader, "e key 123,1", "e key 9,0", "e key 123,2", kSend, "wait 500", "e key 13,0", "wait 1000",
      "e key 13,0", kSend, "wait 100", "e key 32,0", kSend, "wait 500", "e move_by 5,5", "wait 1000",
      "e click 2,1", "+[挂机]通用_动作：send10\r\n", "wait 1000", kHeader}},
    // Other types send nothing and skip the pauses between their own inputs.
    {"3", "",
     {kHeader, kSend, "wait 500", kSend, "wait 100", kSend, "wait 500", "+[挂机]通用_动作：send0\r\n",
      "wait 1000", kHeader}},
};

void set_up(Rig& rig, const GenericCase& c) {
  rig.host.keyboard_type = c.keyboard;
  rig.host.mouse_type = c.mouse;
}

TEST(GenericMode, OneRoundPerTypeCombination) {
  for (const auto& c : kGenericCases) {
    Rig rig;
    set_up(rig, c);
    rig.stop_after(kHeader, 2);
    rig.play_generic_mode();
    EXPECT_EQ(rig.rec.events, c.round) << "keyboard " << c.keyboard << " mouse '" << c.mouse << "'";
    EXPECT_EQ(rig.waiter.waits_without_token, 0);
  }
}

TEST(GenericMode, StopAtAnyStepIsFinal) {
  for (const auto& c : kGenericCases) {
    for (size_t k = 0; k + 1 < c.round.size(); ++k) {
      Rig rig;
      set_up(rig, c);
      rig.rec.after = [&rig, k](const std::string&) {
        if (rig.rec.events.size() == k + 1) rig.run.stop();
      };
      rig.play_generic_mode();
      const Events prefix(c.round.begin(), c.round.begin() + static_cast<long>(k) + 1);
      ASSERT_EQ(rig.rec.events, prefix) << "keyboard " << c.keyboard << ", stopped after event " << k;
    }
  }
}

// Mouse type 2 drifts the pointer: offsets 10 … 50, -50 … 0, 10 …, five moves by (5, 5) and six by
// (-5, -5) in every eleven rounds.
TEST(GenericMode, OffsetSequenceOfTheEnhancedMouse) {
  Rig rig;
  rig.host.keyboard_type = "0";
  rig.host.mouse_type = "2";
  rig.stop_after(kHeader, 13);
  rig.play_generic_mode();
  Events moves, sends;
  for (const auto& e : rig.rec.events) {
    if (e.starts_with("e move_by")) moves.push_back(e.substr(10));
    if (e.starts_with("+[挂机]通用_动作：send") && e != kSend) sends.push_back(e);
  }
  const Events plus(5, "5,5"), minus(6, "-5,-5");
  Events expected_moves = plus;
  expected_moves.insert(expected_moves.end(), minus.begin(), minus.end());
  expected_moves.push_back("5,5");
  EXPECT_EQ(moves, expected_moves);
  Events expected_sends;
  for (int off : {10, 20, 30, 40, 50, -50, -40, -30, -20, -10, 0, 10})
    expected_sends.push_back("+[挂机]通用_动作：send" + std::to_string(off) + "\r\n");
  EXPECT_EQ(sends, expected_sends);
}

// The types are read again in every round: a switch of both boxes shows in the next round.
TEST(GenericMode, TypesAreReadEveryRound) {
  Rig rig;
  rig.host.keyboard_type = "1";
  rig.host.mouse_type = "1";
  rig.rec.after = [&, headers = 0](const std::string& e) mutable {
    if (e != kHeader) return;
    if (++headers == 2) rig.host.keyboard_type = rig.host.mouse_type = "2";
    if (headers == 3) rig.run.stop();
  };
  rig.play_generic_mode();
  int normal = 0, enhanced = 0;
  for (const auto& e : rig.rec.events) normal += e.starts_with("n "), enhanced += e.starts_with("e ");
  EXPECT_EQ(normal, 6);    // chord, Enter twice, Space, two clicks at
  EXPECT_EQ(enhanced, 8);  // F12 down, Tab, F12 up, Enter twice, Space, move, right click
}

}  // namespace
}  // namespace sk::playback::test
