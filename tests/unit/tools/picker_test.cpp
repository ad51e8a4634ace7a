#include "tools/picker.h"

#include <gtest/gtest.h>

#include <vector>

namespace sk::tools {
namespace {

// A dialog (id 1) of another program holding a group box (10) and, over it, a button (11); an
// invisible smaller control (12), a control of another parent (20) and one elsewhere (13).
constexpr WindowId kDialog = 1;
const WindowInfo kGroup{10, kDialog, true, {100, 100, 300, 200}};
const WindowInfo kButton{11, kDialog, true, {150, 150, 80, 30}};
const WindowInfo kHidden{12, kDialog, false, {160, 155, 10, 10}};
const WindowInfo kElsewhere{13, kDialog, true, {500, 500, 5, 5}};
const WindowInfo kOtherParent{20, 2, true, {160, 155, 5, 5}};

TEST(WindowPicker, TheSmallestVisibleSiblingUnderThePointerWins) {
  struct Case {
    const char* what;
    Point pointer;
    WindowInfo hit;
    std::vector<WindowInfo> following;
    WindowId want;
  } const cases[] = {
      {"no window", {5, 5}, {}, {kButton}, 0},
      {"top-level window", {5, 5}, {1, 0, true, {0, 0, 800, 600}}, {kButton}, 1},
      {"the group box is hit; the button in it is smaller",
       {160, 160}, kGroup, {kButton, kHidden, kOtherParent, kElsewhere}, 11},
      {"the button itself is hit", {160, 160}, kButton, {kGroup, kHidden}, 11},
      {"beside the button", {120, 120}, kGroup, {kButton}, 10},
      {"the right edge lies outside", {230, 160}, kGroup, {kButton}, 10},
      {"the left edge lies inside", {150, 150}, kGroup, {kButton}, 11},
      {"equal size keeps the one found first",
       {160, 160}, kGroup, {kButton, {14, kDialog, true, {150, 150, 30, 80}}}, 11},
      {"the smallest of several",
       {160, 160}, kGroup, {kButton, {15, kDialog, true, {155, 155, 20, 20}}, {16, kDialog, true, {140, 140, 200, 100}}},
       15},
  };
  for (const Case& c : cases) EXPECT_EQ(window_under_pointer(c.pointer, c.hit, c.following), c.want) << c.what;
}

TEST(WindowPicker, HandleBoxText) {
  EXPECT_EQ(handle_text(132456), "132456");
  EXPECT_EQ(handle_from_text(handle_text(132456)), 132456);
  // 64-bit Windows sign-extends its 32-bit handles; the box holds the same number in both builds.
  EXPECT_EQ(handle_from_text(handle_text(-60876)), -60876);
  EXPECT_EQ(handle_from_text("abc"), 0);
  EXPECT_EQ(handle_from_text(""), 0);
  EXPECT_EQ(handle_from_text(" 77x"), 77);
}

}  // namespace
}  // namespace sk::tools
