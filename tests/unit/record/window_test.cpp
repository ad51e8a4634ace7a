/*
 * Checks the recorder window's text and table logic with plain values in and out; the tests share
 * no state. Origin text is parsed into a point and written back, messages and captions are
 * compared with their expected wording, and two hook removal results are reduced to one status
 * line. The last test ties the mode lists to the component table by name.
 */
#include "record/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace sk::record {
namespace {

TEST(RecorderWindow, TheOriginBoxTakesTheFirstAndLastFields) {
  struct Case {
    const char* text;
    Point want;
  } cases[] = {
      {"100,100", {100, 100}},
      {"-1920,-40", {-1920, -40}},
      {" 12 , 34", {12, 34}},
      {"1,2,3", {1, 3}},  // before the first comma, after the last
      {"7x,8y", {7, 8}},
      {",7", {0, 7}},
      {"5,", {5, 0}},
      {"5", {0, 0}},  // no comma: both 0
      {"", {0, 0}},
      {"100，200", {0, 0}},  // a full-width comma is no separator
  };
  for (const Case& c : cases) EXPECT_EQ(parse_origin(c.text), c.want) << c.text;

  // Whatever origin_text writes, parse_origin must read back, signs included. The literal check
  // after the loop pins the format itself, since a round trip would still pass if both sides
  // changed separator together.
  for (const Point p : {Point{0, 0}, Point{100, 100}, Point{-5, 7}}) {
    EXPECT_EQ(parse_origin(origin_text(p)), p);
  }
  EXPECT_EQ(origin_text({-5, 7}), "-5,7");
}

TEST(RecorderWindow, MessagesAndCaptionsCarryTheirValues) {
  const script::Message set = origin_set_message({100, -20});
  EXPECT_EQ(set.text, "您的原点坐标已经设定完成！\r\nX坐标：100，Y坐标：-20");
  EXPECT_EQ(set.title, "霜岭录制模块");
  EXPECT_EQ(set.icon, script::MessageIcon::Information);

  const script::Message refused = origin_refused_message();
  EXPECT_EQ(refused.title, "霜岭录制模块");
  EXPECT_EQ(refused.icon, script::MessageIcon::Warning);
  EXPECT_EQ(ratio_help_message().icon, script::MessageIcon::None);
  EXPECT_EQ(ratio_help_message().title, "霜岭软件提醒");
  EXPECT_EQ(hotkey_conflict_message().title, "霜岭编程录制模块提醒您");
  EXPECT_EQ(hotkey_conflict_message().icon, script::MessageIcon::Information);

  EXPECT_EQ(picked_caption({640, -12}), "霜岭编程录制模块 Ru8 X:640,Y:-12");
}

// The mouse result decides unless it is None, and then the keyboard result does: Failed with
// Removed gives ok, Failed with None gives failed.
TEST(RecorderWindow, TheLastHookRemovalDecidesTheStopStatus) {
  const std::string ok = "录制已停止！ 回放快捷键开关：Home键";
  const std::string failed = "霜岭录制模块停止失败！";
  struct Case {
    Removal keyboard, mouse;
    // A reference, so both strings must be declared before the table and outlive it.
    const std::string& want;
  } cases[] = {
      {Removal::Removed, Removal::Removed, ok},
      {Removal::Failed, Removal::Removed, ok},  // the mouse hook goes last
      {Removal::Removed, Removal::Failed, failed},
      {Removal::None, Removal::Removed, ok},
      {Removal::Removed, Removal::None, ok},
      {Removal::Failed, Removal::None, failed},
      {Removal::None, Removal::Failed, failed},  // its installation failed at the start
      {Removal::None, Removal::None, failed},    // both option boxes were unchecked
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stop_status(c.keyboard, c.mouse, "Home键"), c.want)
        << static_cast<int>(c.keyboard) << static_cast<int>(c.mouse);
  }
}

TEST(RecorderWindow, EveryNamedControlStandsOnceInTheComponentTable) {
  std::set<std::string_view> names;
  // insert reports false in second for a name already in the set, so a duplicate fails here.
  for (const Component& c : kComponents) EXPECT_TRUE(names.insert(c.name).second) << c.name;
  const auto initially_visible = [](std::string_view name) {
    const auto it = std::find_if(kComponents.begin(), kComponents.end(),
                                 [&](const Component& c) { return c.name == name; });
    // ASSERT_NE cannot be used in a lambda that returns a value, so the return below guards the
    // end iterator itself. A missing name yields false, which would satisfy the hidden-controls
    // loop; only this check reports it.
    EXPECT_NE(it, kComponents.end()) << name;
    return it != kComponents.end() && it->visible;
  };
  // The window opens with mouse recording on and absolute mode selected.
  for (std::string_view name : kModeControls) EXPECT_TRUE(initially_visible(name)) << name;
  for (std::string_view name : kOffsetControls) EXPECT_FALSE(initially_visible(name)) << name;
}

}  // namespace
}  // namespace sk::record
