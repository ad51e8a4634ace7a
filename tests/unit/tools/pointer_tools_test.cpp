#include "tools/pointer_tools.h"

#include <gtest/gtest.h>

namespace sk::tools {
namespace {

TEST(Readout, ScreenAndWindowRelativeCoordinates) {
  EXPECT_EQ(texts::readout_text({640, 480}), "当前屏幕坐标：X：640，Y：480");
  EXPECT_EQ(texts::readout_text({640, 480}, Point{600, 500}),
            "当前屏幕坐标：X：640，Y：480；相对窗口坐标：X：40，Y：-20");
  EXPECT_EQ(texts::readout_text({-1280, 5}, Point{-1300, 0}),
            "当前屏幕坐标：X：-1280，Y：5；相对窗口坐标：X：20，Y：5");
}

TEST(Readout, RelativeOptionNeedsAPickedWindow) {
  EXPECT_EQ(relative_readout_refusal("132456"), std::nullopt);
  EXPECT_EQ(relative_readout_refusal("0"), std::nullopt);  // only an empty box is refused
  EXPECT_EQ(relative_readout_refusal(""),
            (Message{"请先用右侧的十字箭拖拽到你想测量的窗口上", "霜岭软件提示", MessageIcon::Information}));
}

// The canvas lies over the dialog's help box, at (300, 200) on the screen, 181 x 121 pixels.
const WindowRect kCanvas{300, 200, 181, 121};

TEST(Magnifier, CopiesTheSquareAroundThePointerOntoTheWholeCanvas) {
  const auto frame = magnifier_frame({1000, 700}, kCanvas, 181, 121);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->source, (WindowRect{969, 669, 64, 64}));
  EXPECT_EQ(frame->destination, (WindowRect{0, 0, 181, 121}));
  EXPECT_EQ(frame->across, (Line{{0, 60}, {181, 60}}));  // half of 121, truncated
  EXPECT_EQ(frame->down, (Line{{90, 0}, {90, 121}}));
  EXPECT_EQ(frame->x_text, "1000");
  EXPECT_EQ(frame->y_text, "700");

  // Near the screen's corner, and on a monitor left of the primary one, the square is not clipped.
  EXPECT_EQ(magnifier_frame({0, 0}, kCanvas, 181, 121)->source, (WindowRect{-31, -31, 64, 64}));
  EXPECT_EQ(magnifier_frame({-1900, 10}, kCanvas, 181, 121)->x_text, "-1900");
}

TEST(Magnifier, FreezesWhileThePointerIsOverTheCanvas) {
  EXPECT_FALSE(magnifier_frame({300, 200}, kCanvas, 181, 121));
  EXPECT_FALSE(magnifier_frame({480, 320}, kCanvas, 181, 121));
  EXPECT_TRUE(magnifier_frame({481, 250}, kCanvas, 181, 121));  // right edge lies outside
  EXPECT_TRUE(magnifier_frame({299, 250}, kCanvas, 181, 121));
  EXPECT_TRUE(magnifier_frame({350, 321}, kCanvas, 181, 121));
}

TEST(Magnifier, SourceSideFollowsTheZoom) {
  EXPECT_EQ(magnifier_frame({100, 100}, kCanvas, 181, 121, 2.0)->source.width, 96);
  EXPECT_EQ(magnifier_frame({100, 100}, kCanvas, 181, 121, 5.0)->source.height, 38);  // 38.4 truncated
}

}  // namespace
}  // namespace sk::tools
