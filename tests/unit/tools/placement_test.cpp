/*
 * Checks where a window goes when it is sent to a corner or the centre of the screen. The
 * taskbar's thickness is measured first and passed to place_window, which returns the position and
 * four label texts. The last test ties the order of the buttons to the Corner values.
 */
#include "tools/placement.h"

#include <gtest/gtest.h>

namespace sk::tools {
namespace {

// Bounds hold left, top, right and bottom, so the bottom bar gives 1080 - 1032 = 48.
TEST(TaskbarThickness, CountsOnlyATaskbarSpanningAWholeEdge) {
  struct Case {
    const char* what;
    Bounds taskbar;
    int32_t want;
  } const cases[] = {
      {"bottom", {0, 1032, 1920, 1080}, 48},
      {"top", {0, 0, 1920, 40}, 40},
      {"left", {0, 0, 62, 1080}, 62},
      {"right", {1858, 0, 1920, 1080}, 62},
      {"auto-hidden, two pixels showing", {0, 1078, 1920, 1080}, 2},
      {"undocked, not a full edge", {100, 1032, 1800, 1080}, 0},
      {"on another monitor", {1920, 1032, 3840, 1080}, 0},
      {"not found", {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(taskbar_thickness(c.taskbar, 1920, 1080), c.want) << c.what;
}

TEST(PlaceWindow, CornersAndCentreOfTheScreenAboveTheTaskbar) {
  using Labels = std::array<std::optional<std::string>, 4>;
  // An unset label differs from an empty one: a corner sets only its own label, while the centre
  // sets all four to "".
  struct Case {
    Corner corner;
    Size window;
    Point at;
    Labels labels;
  } const cases[] = {
      {Corner::TopLeft, {400, 300}, {0, 0}, {{"X:0/Y:0", {}, {}, {}}}},
      {Corner::TopRight, {400, 300}, {1520, 0}, {{{}, "X:1520/Y:0", {}, {}}}},
      {Corner::BottomLeft, {400, 300}, {0, 732}, {{{}, {}, "X:0/Y:732", {}}}},
      {Corner::BottomRight, {400, 300}, {1520, 732}, {{{}, {}, {}, "X:1520/Y:732"}}},
      {Corner::Centre, {400, 300}, {760, 366}, {{"", "", "", ""}}},
      // Halves are truncated toward zero: 759.5 -> 759, and -40.5 -> -40 for a window wider than
      // the screen.
      {Corner::Centre, {401, 301}, {759, 365}, {{"", "", "", ""}}},
      {Corner::Centre, {2001, 1200}, {-40, -84}, {{"", "", "", ""}}},
      {Corner::BottomRight, {2001, 1200}, {-81, -168}, {{{}, {}, {}, "X:-81/Y:-168"}}},
  };
  for (const Case& c : cases) {
    // With 48 taken off, 1032 rows remain: a 300-high window sits at 732 at the bottom, at 366 in
    // the centre.
    const PlacementOutcome out = place_window(c.corner, {1920, 1080}, c.window, 48);
    EXPECT_EQ(out.at, c.at) << static_cast<int>(c.corner) << ' ' << c.window.width;
    EXPECT_EQ(out.labels, c.labels) << static_cast<int>(c.corner) << ' ' << c.window.width;
  }
}

TEST(PlaceWindow, ButtonsInOrder) {
  // Needs one caption per button, since the loop runs over kPlacementButtons.
  const char* captions[] = {"左上", "右上", "左下", "右下", "居中"};
  for (size_t i = 0; i < kPlacementButtons.size(); ++i) {
    EXPECT_EQ(kPlacementButtons[i].caption, captions[i]);
    EXPECT_EQ(static_cast<size_t>(kPlacementButtons[i].corner), i);  // corner i writes 标签(i+1)
  }
}

}  // namespace
}  // namespace sk::tools
