#include "tools/transparency.h"

#include <gtest/gtest.h>

namespace sk::tools {
namespace {

constexpr uint32_t kTopmost = 0x00000008;
constexpr uint32_t kAppWindow = 0x00040000;
constexpr WindowId kGame = 0x2A04C6;

TEST(StyleKeeper, FadingKeepsTheWindowsOtherStyleBits) {
  StyleKeeper keeper;
  const TransparencyCall call = keeper.make_transparent(kGame, kTopmost | kAppWindow, 100);
  EXPECT_EQ(call, (TransparencyCall{kTopmost | kAppWindow | kWsExLayered, 0, 100, kLwaAlpha}));
  EXPECT_EQ(keeper.original_style(kGame), kTopmost | kAppWindow);
}

TEST(StyleKeeper, RestoreGivesBackTheStyleBeforeTheFirstFade) {
  StyleKeeper keeper;
  // The slider fades the window many times; the second call already sees the layered bit.
  keeper.make_transparent(kGame, kTopmost, 100);
  keeper.make_transparent(kGame, kTopmost | kWsExLayered, 40);
  keeper.make_transparent(kGame, kTopmost | kWsExLayered, 255);
  EXPECT_EQ(keeper.restore(kGame), (RestoreCall{kTopmost, false}));

  // Restored windows count as untouched: a second restore does nothing, a new fade starts afresh.
  EXPECT_EQ(keeper.restore(kGame), std::nullopt);
  keeper.make_transparent(kGame, kAppWindow, 100);
  EXPECT_EQ(keeper.restore(kGame), (RestoreCall{kAppWindow, false}));
}

TEST(StyleKeeper, WindowsAreKeptApart) {
  StyleKeeper keeper;
  keeper.make_transparent(1, kTopmost, 100);
  keeper.make_transparent(2, kWsExLayered, 100);  // a window that was layered itself
  // Never faded: left as it is, rather than made layered with its other bits cleared.
  EXPECT_EQ(keeper.restore(3), std::nullopt);
  EXPECT_EQ(keeper.restore(0), std::nullopt);
  // Its own layered attributes were overwritten: it comes back opaque.
  EXPECT_EQ(keeper.restore(2), (RestoreCall{kWsExLayered, true}));
  EXPECT_EQ(keeper.restore(1), (RestoreCall{kTopmost, false}));
}

TEST(StyleKeeper, ForgottenOrNullHandlesKeepNothing) {
  StyleKeeper keeper;
  keeper.make_transparent(kGame, kTopmost, 100);
  keeper.forget(kGame);
  EXPECT_EQ(keeper.restore(kGame), std::nullopt);
  keeper.make_transparent(0, 0, 100);  // an empty box: the system calls fail, nothing to restore
  EXPECT_EQ(keeper.original_style(0), std::nullopt);
}

TEST(StyleKeeper, ColourKeyAndClickThroughOptions) {
  struct Case {
    uint8_t alpha;
    TransparencyOptions options;
    TransparencyCall want;
  } const cases[] = {
      {0, {}, {kTopmost | kWsExLayered, 0, 0, kLwaAlpha}},
      {128, {0x00FF00FF, false}, {kTopmost | kWsExLayered, 0x00FF00FF, 128, kLwaColorKey | kLwaAlpha}},
      {0, {0x00FF00FF, false}, {kTopmost | kWsExLayered, 0x00FF00FF, 0, kLwaColorKey}},
      {200, {0, true}, {kTopmost | kWsExLayered | kWsExTransparent, 0, 200, kLwaAlpha}},
  };
  for (const Case& c : cases) {
    StyleKeeper keeper;
    EXPECT_EQ(keeper.make_transparent(kGame, kTopmost, c.alpha, c.options), c.want) << int{c.alpha};
  }
}

TEST(Transparency, SliderAndHandleBoxRules) {
  EXPECT_EQ(slider_alpha(kSliderStart), 100);
  EXPECT_EQ(slider_alpha(1), 1);
  EXPECT_EQ(slider_alpha(255), 255);
  EXPECT_EQ(slider_alpha(0), 1);
  EXPECT_EQ(slider_alpha(300), 255);

  struct Case {
    const char* box;
    bool refused;
    bool slider_fades;
  } const cases[] = {{"132456", false, true}, {"7x", false, true}, {"0", true, true},
                     {"-5", true, true},      {"abc", true, true}, {"", true, false}};
  for (const Case& c : cases) {
    const auto refusal = transparency_refusal(c.box);
    EXPECT_EQ(refusal.has_value(), c.refused) << '"' << c.box << '"';
    if (refusal) {
      EXPECT_EQ(*refusal, (Message{"请先拖动图标到您想控制的窗口上后才可以使用本功能", "霜岭提醒",
                                   MessageIcon::Information}));
    }
    EXPECT_EQ(slider_fades(c.box), c.slider_fades) << '"' << c.box << '"';
  }
  EXPECT_EQ(texts::control_log_line("abc"), "控制进程句柄：abc\r\n");
  EXPECT_EQ(texts::control_log_line(""), "控制进程句柄：\r\n");
}

}  // namespace
}  // namespace sk::tools
