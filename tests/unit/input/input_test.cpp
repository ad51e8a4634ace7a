// Wait amounts, and which keys are sent as extended.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "input/injected.h"
#include "input/input.h"

namespace sk::input {
namespace {

TEST(WaitAmount, UnitsAndEdges) {
  const struct {
    int64_t amount;
    int unit;
    int64_t us;
  } cases[] = {
      {1500, 0, 1'500'000},
      {1500, 1, 1'500'000'000},
      {60, 1, 60'000'000},  // one minute
      {2, 2, 120'000'000},
      {3, 3, 10'800'000'000},
      {1, 0, 1'000},
      {0, 0, 0},
      {0, 3, 0},
      {-1, 1, 0},
      {std::numeric_limits<int64_t>::min(), 3, 0},
      {250, 9, 250'000},  // units past hours count as milliseconds
      {250, -1, 250'000},
      {std::numeric_limits<int64_t>::max(), 3, std::numeric_limits<int64_t>::max()},
      {9'000'000'000'000LL, 0, 9'000'000'000'000'000LL},
  };
  for (const auto& c : cases) EXPECT_EQ(wait_amount_us(c.amount, c.unit), c.us) << c.amount << " unit " << c.unit;
}

TEST(ExtendedKeys, NavigationRightModifiersAndSystemKeysOnly) {
  for (int vk : {33, 34, 35, 36, 37, 38, 39, 40, 45, 46, 91, 92, 93, 111, 144, 163, 165, 44, 3, 166, 175, 183})
    EXPECT_TRUE(is_extended_key(vk)) << vk;
  // Left modifiers, right Shift, Enter, the numeric pad's digits and operators other than divide.
  for (int vk : {0, 8, 9, 13, 16, 17, 18, 19, 20, 27, 32, 65, 96, 106, 107, 109, 110, 112, 160, 161, 162, 164,
                 184, 186, 255, -1})
    EXPECT_FALSE(is_extended_key(vk)) << vk;
}

}  // namespace
}  // namespace sk::input
