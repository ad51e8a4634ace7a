#include "input/input.h"

#include <limits>

namespace sk::input {

int64_t wait_amount_us(int64_t amount, int unit) {
  if (amount <= 0) return 0;
  // Units beyond hours are not used by any caller; they count as milliseconds.
  static constexpr double kFactorMs[] = {1, 1000, 60000, 3600000};
  const double factor = unit >= 0 && unit < 4 ? kFactorMs[unit] : 1;
  const double us = static_cast<double>(amount) * factor * 1000.0;
  // Beyond the 64-bit range the wait is, for every purpose, endless.
  if (us >= 9.2e18) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(us);
}

}  // namespace sk::input
