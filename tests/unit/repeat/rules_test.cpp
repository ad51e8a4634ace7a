/*
 * Pins the text rules of the auto-repeat feature: settings arrive as raw box or file text, and
 * each rule must give a defined result for empty, malformed or out-of-range text. Most cases are
 * tables of input and expected value, with the input streamed into the failure message. The log
 * line checks fix exact wording, line ends included.
 */
#include "repeat/rules.h"

#include <gtest/gtest.h>

#include "repeat/texts.h"

namespace sk::repeat {
namespace {

TEST(ClickRules, IntervalFallsBackTo1000UnlessAPositiveInteger) {
  // Leading digits count and the rest is dropped: "20x" gives 20 and "1.9" gives 1. Zero and
  // negative numbers take the same fallback as text without a number.
  struct Case {
    const char* text;
    int want;
  } const cases[] = {{"", 1000}, {"0", 1000}, {"-5", 1000}, {"abc", 1000}, {"1", 1},
                     {"50", 50}, {"20x", 20}, {" 7", 7},     {"1.9", 1}};
  for (const auto& c : cases) EXPECT_EQ(click_interval_ms(c.text), c.want) << '"' << c.text << '"';
}

TEST(ClickRules, ButtonItemsMapToButtonsAndIndexes) {
  EXPECT_EQ(click_button("左键单击"), 1);
  EXPECT_EQ(click_button("中键单击"), 3);
  EXPECT_EQ(click_button("右键单击"), 2);
  EXPECT_EQ(click_button("左键双击"), 0);
  EXPECT_EQ(click_button(""), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(click_item_index(texts::kButtonItems[static_cast<size_t>(i)]), i);
  // A partial label gives no index at all; 0 would be wrong here because it is the first item's
  // index.
  EXPECT_EQ(click_item_index("左键"), std::nullopt);
}

TEST(SlotRules, PeriodAndWaitFromTheIntervalText) {
  struct Case {
    const char* text;
    uint32_t period_ms;
    // Whole seconds, truncated: "1.5" gives 1500 ms but a wait of 1. A negative interval gives
    // nullopt, even "-0.5", which truncation alone would turn into 0.
    std::optional<int64_t> wait_s;
  } const cases[] = {
      {"1.5", 1500, 1},    {"0.5", 500, 0},     {"2", 2000, 2},       {"0.001", 1, 0},
      {"0.0009", 0, 0},    {"", 0, 0},          {"abc", 0, 0},        {"0", 0, 0},
      {"-1", 0, std::nullopt},                  {"-0.5", 0, std::nullopt},
      {"3.9999", 3999, 3}, {"1e400", 0xFFFFFFFFu, INT64_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(slot_period_ms(c.text), c.period_ms) << '"' << c.text << '"';
    EXPECT_EQ(slot_wait_s(c.text), c.wait_s) << '"' << c.text << '"';
  }
}

TEST(SlotRules, SwitchAtLoadAndOnClick) {
  EXPECT_TRUE(slot_switch_at_load("1", "A键", "1.5"));
  EXPECT_TRUE(slot_switch_at_load("1", "", "1.5"));  // an empty key alone does not stop it
  EXPECT_TRUE(slot_switch_at_load("1", "A键", ""));
  EXPECT_FALSE(slot_switch_at_load("1", "", ""));
  EXPECT_FALSE(slot_switch_at_load("", "A键", "1.5"));
  EXPECT_FALSE(slot_switch_at_load("true", "A键", "1.5"));

  // A click needs both key and interval, unlike loading, where one of them is enough.
  EXPECT_EQ(slot_switch_clicked("A键", "1.5", true), (SwitchOutcome{true, true}));
  EXPECT_EQ(slot_switch_clicked("A键", "1.5", false), (SwitchOutcome{false, false}));
  EXPECT_EQ(slot_switch_clicked("", "1.5", true), (SwitchOutcome{false, false}));
  EXPECT_EQ(slot_switch_clicked("A键", "", true), (SwitchOutcome{false, false}));
}

TEST(RepeatTexts, LogLines) {
  const DateTime t{2024, 5, 6, 13, 5, 9};
  EXPECT_EQ(texts::timer_start_line(t), "[连按]定时器_启动：2024年5月6日13时5分9秒\r\n");
  EXPECT_EQ(texts::timer_stop_line(t), "[连按]定时器_停止：2024年5月6日13时5分9秒\r\n");
  EXPECT_EQ(texts::thread_start_line(t), "[连按]多线程_启动：2024年5月6日13时5分9秒\r\n");
  EXPECT_EQ(texts::thread_stop_line(t), "[连按]多线程_停止：2024年5月6日13时5分9秒\r\n");
  EXPECT_EQ(texts::worker_line(3, 1234), "[连按]多线程_创建3：1234\r\n");
  EXPECT_EQ(texts::worker_line(8, 0), "[连按]多线程_创建8：0\r\n");
}

}  // namespace
}  // namespace sk::repeat
