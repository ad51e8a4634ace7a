#include <gtest/gtest.h>

#include "input/virtual_screen.h"

namespace sk::input {
namespace {

// Virtual screens with a monitor left of, above, or left of and above the primary one: every
// pixel's normalised coordinate maps back to that pixel, the primary's origin included, and a point
// off the box lands on its nearest edge.
TEST(VirtualScreen, EveryPixelOfNegativeOriginsMapsBackExactly) {
  const struct {
    int64_t origin, size;
  } axes[] = {{-1920, 3840}, {0, 1080}, {-1080, 2160}, {0, 1920}, {-2560, 4480}, {-1024, 2048}, {-7, 1}};
  for (const auto& a : axes) {
    SCOPED_TRACE(testing::Message() << "origin " << a.origin << ", size " << a.size);
    for (int64_t p = a.origin; p < a.origin + a.size; ++p) {
      const int32_t n = normalise(p, a.origin, a.size);
      ASSERT_GE(n, 0);
      ASSERT_LE(n, 65535);
      ASSERT_EQ(denormalise(n, a.origin, a.size), p) << p;
    }
    EXPECT_EQ(normalise(a.origin - 500, a.origin, a.size), 0);
    EXPECT_EQ(denormalise(normalise(a.origin + a.size + 9, a.origin, a.size), a.origin, a.size), a.origin + a.size - 1);
  }
  // The primary monitor's origin sits in the middle of a box reaching 1920 pixels to its left.
  EXPECT_EQ(normalise(0, -1920, 3840), 32768);
  EXPECT_EQ(normalise(-1920, -1920, 3840), 0);
  EXPECT_EQ(normalise(0, -1080, 2160), 32768);
  EXPECT_EQ(normalise(5, 0, 0), 0);
}

}  // namespace
}  // namespace sk::input
