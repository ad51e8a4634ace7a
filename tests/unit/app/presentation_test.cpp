/*
 * Checks the decisions behind the tray icon, its menu and the background skins. The functions
 * under test take plain values and return plain values, so no window or real icon is needed. Most
 * tests walk a small table of inputs and wanted results and print the input on failure. The icon
 * tests build their own file in memory with icon_file(), then damage copies of it. The menu tests
 * go over the one shared table kTrayMenu and look its entries up again by id.
 */
#include "app/presentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace sk::presentation {
namespace {

TEST(TrayRecord, TextsAreCutToTheirFieldsInUtf16Units) {
  // The field size counts the closing zero, so at most field - 1 units of text remain. With field
  // 3, "a" takes one of the two usable units and the emoji needs two, so it is dropped whole. The
  // literal after \xFF is split because the hex escape would otherwise swallow the "b".
  struct Case {
    std::string utf8;
    size_t field;
    std::u16string want;
  } const cases[] = {
      {"abc", 4, u"abc"},
      {"abcd", 4, u"abc"},           // the zero takes the last unit
      {"霜岭挂机", 3, u"霜岭"},
      {"a\U0001F600", 3, u"a"},      // the pair does not fit whole: left out, never halved
      {"a\U0001F600", 4, u"a\U0001F600"},
      {"\U0001F600b", 2, u""},
      {"a\xFF" "b", 8, u"a\uFFFD" u"b"},  // an ill-formed byte
      {"abc", 0, u""},
      {"", kTipUnits, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(cut_to_field(c.utf8, c.field), c.want) << c.utf8 << " in " << c.field;

  // A 100-character title keeps the first 63 characters.
  std::string title;
  for (int i = 0; i < 100; ++i) title += "岭";
  // Each of these characters is one UTF-16 unit, so the cut falls on a character: 63 units and the
  // closing zero.
  EXPECT_EQ(cut_to_field(title, kBalloonTitleUnits), std::u16string(63, u'岭'));
}

TEST(TrayBalloon, HiddenToTrayAndTimeOuts) {
  EXPECT_EQ(hidden_to_tray_balloon("霜岭挂机订阅版8.97"),
            (Balloon{"霜岭挂机订阅版8.97提醒", "霜岭挂机订阅版8.97已经隐藏到右下角，单击即可显示", BalloonKind::None, 3000}));
  // Zero stands for no wish of the caller's and gives the default; other values pass through.
  EXPECT_EQ(balloon_timeout(0), 3000u);
  EXPECT_EQ(balloon_timeout(15000), 15000u);
}

TEST(TrayEvents, CodesMapToActions) {
  // The codes next to 514 and 517 are listed as None, so a range check in place of exact matches
  // would fail here.
  struct Case {
    int code;
    TrayAction want;
  } const cases[] = {
      {514, TrayAction::ShowOrHide}, {517, TrayAction::PopupMenu}, {1120, TrayAction::AddAgain},
      {512, TrayAction::None},       {513, TrayAction::None},      {515, TrayAction::None},
      {516, TrayAction::None},       {518, TrayAction::None},      {1130, TrayAction::None},
  };
  for (const Case& c : cases) EXPECT_EQ(tray_action(c.code), c.want) << c.code;
}

TEST(TraySweep, GridCoversTheToolbarRowByRow) {
  // Points lie 2 pixels apart, start at 2 and include the far edge when the size is even: width 5
  // gives x = 2 and 4, height 4 gives y = 2 and 4.
  EXPECT_EQ(sweep_points(5, 4), (std::vector<SweepPoint>{{2, 2}, {4, 2}, {2, 4}, {4, 4}}));
  const std::vector<SweepPoint> wide = sweep_points(40, 24);
  ASSERT_EQ(wide.size(), 20u * 12u);
  EXPECT_EQ(wide.back(), (SweepPoint{40, 24}));
  // Below 2 pixels in either direction there is no point at all, and negative sizes must not loop
  // or wrap.
  for (auto [w, h] : {std::pair{0, 40}, {1, 40}, {40, 1}, {-8, -8}}) EXPECT_TRUE(sweep_points(w, h).empty()) << w << "x" << h;
}

// An icon file: header, `count` entries, then the images' bytes.
std::vector<uint8_t> icon_file(const std::vector<std::vector<uint8_t>>& images) {
  // Reserved word, type 1 for icons, then the image count. Only the low byte of the count is
  // filled in, enough for up to 255 images.
  std::vector<uint8_t> f = {0, 0, 1, 0, static_cast<uint8_t>(images.size()), 0};
  // Image data starts after the 6-byte header and the 16-byte entries. For two images that is 38,
  // so with a first image of 3 bytes the second starts at 41.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const auto& img : images) {
    uint8_t e[16] = {16, 16, 0, 0, 1, 0, 32, 0};
    for (int k = 0; k < 4; ++k) {
      // Size at +8 and offset at +12, both written low byte first whatever the host's order.
      e[8 + k] = static_cast<uint8_t>(img.size() >> (8 * k));
      e[12 + k] = static_cast<uint8_t>(offset >> (8 * k));
    }
    f.insert(f.end(), e, e + 16);
    offset += static_cast<uint32_t>(img.size());
  }
  for (const auto& img : images) f.insert(f.end(), img.begin(), img.end());
  return f;
}

TEST(TrayIconFile, ImagesAreFoundThroughTheirDirectoryEntries) {
  const std::vector<uint8_t> file = icon_file({{1, 2, 3}, {7, 8, 9, 10}});
  auto second = icon_image(file, 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(std::vector<uint8_t>(second->begin(), second->end()), (std::vector<uint8_t>{7, 8, 9, 10}));
  auto first = icon_image(file, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(std::vector<uint8_t>(first->begin(), first->end()), (std::vector<uint8_t>{1, 2, 3}));

  EXPECT_FALSE(icon_image(file, 2));
  EXPECT_FALSE(icon_image(file, -1));
  std::vector<uint8_t> cursor = file;
  cursor[2] = 2;  // a cursor file
  EXPECT_FALSE(icon_image(cursor, 0));
  // One byte less cuts only the last image; the first lies whole in the file and must still be
  // found, so the check has to be made per image.
  std::vector<uint8_t> torn(file.begin(), file.end() - 1);  // the last image runs past the end
  EXPECT_FALSE(icon_image(torn, 1));
  EXPECT_TRUE(icon_image(torn, 0));
  EXPECT_FALSE(icon_image(std::vector<uint8_t>{0, 0, 1, 0, 1}, 0));
  std::vector<uint8_t> no_entries = {0, 0, 1, 0, 3, 0};  // claims three images, holds no entry
  EXPECT_FALSE(icon_image(no_entries, 0));
}

TEST(TrayMenu, EveryItemHasItsOwnIdAndAction) {
  std::set<int> ids;
  int desktops = 0;
  for (const MenuEntry& e : kTrayMenu) {
    if (e.separator()) continue;
    // insert reports false for an id that is already there, which exposes duplicates.
    EXPECT_TRUE(ids.insert(e.id).second) << e.caption;
    // Addresses are compared, so the lookup must return the table's own entry and the loop must
    // bind by reference.
    EXPECT_EQ(menu_entry(e.id), &e);
    if (e.action == MenuAction::SwitchDesktop) {
      ++desktops;
      EXPECT_EQ(e.submenu, kDesktopSubmenu);
      // The counter is raised first, so the first desktop entry has to carry 1.
      EXPECT_EQ(e.desktop, desktops);  // in order 1..4
    }
  }
  EXPECT_EQ(desktops, 4);
  EXPECT_EQ(ids.size(), 10u);
  EXPECT_EQ(menu_entry(0), nullptr);
  EXPECT_EQ(menu_entry(kMenuIdBase + 10), nullptr);

  struct Want {
    std::string_view caption;
    MenuAction action;
  } const top[] = {{"官方网站", MenuAction::WebSite}, {"显示软件", MenuAction::ShowOrHide}, {"退出软件", MenuAction::Exit}};
  for (const Want& w : top) {
    auto it = std::find_if(kTrayMenu.begin(), kTrayMenu.end(), [&](const MenuEntry& e) { return e.caption == w.caption; });
    // Fatal, because the iterator is dereferenced right after.
    ASSERT_NE(it, kTrayMenu.end()) << w.caption;
    EXPECT_EQ(it->action, w.action);
    EXPECT_EQ(it->submenu, "");
  }
  // Separators stand before "官方网站" and before "显示软件".
  EXPECT_TRUE(kTrayMenu[7].separator());
  EXPECT_EQ(kTrayMenu[8].caption, "官方网站");
  EXPECT_TRUE(kTrayMenu[9].separator());
  EXPECT_EQ(kTrayMenu[10].caption, "显示软件");
}

TEST(TrayMenu, ToggleItemsAreCheckedWhileTheirRunnerRuns) {
  // The three toggles take the first ids in the same order as the fields of RunnerStates, which is
  // why setting the second flag checks the click item alone.
  const MenuEntry& hangup = *menu_entry(kMenuIdBase + 0);
  const MenuEntry& click = *menu_entry(kMenuIdBase + 1);
  const MenuEntry& press = *menu_entry(kMenuIdBase + 2);
  EXPECT_EQ(hangup.caption, "霜岭挂机 启动/停止");
  EXPECT_EQ(click.caption, "霜岭连点 启动/停止");
  EXPECT_EQ(press.caption, "霜岭连按 启动/停止");
  const RunnerStates only_click{false, true, false};
  EXPECT_FALSE(menu_checked(hangup, only_click));
  EXPECT_TRUE(menu_checked(click, only_click));
  EXPECT_FALSE(menu_checked(press, only_click));
  const RunnerStates all{true, true, true};
  EXPECT_TRUE(menu_checked(hangup, all));
  EXPECT_TRUE(menu_checked(press, all));
  for (const MenuEntry& e : kTrayMenu) {
    // Items beyond the three toggles have no runner and stay unchecked even when all of them run.
    if (e.id > kMenuIdBase + 2) {
      EXPECT_FALSE(menu_checked(e, all)) << e.caption;
    }
  }
}

TEST(Skins, CyclingWrapsAfterFifteen) {
  // Anything from 15 up goes to 1, and the largest int must do so without being incremented. There
  // is no lower clamp: -3 simply becomes -2.
  struct Case {
    int from;
    int to;
  } const cases[] = {{1, 2}, {14, 15}, {15, 1}, {16, 1}, {2147483647, 1}, {0, 1}, {-3, -2}};
  for (const Case& c : cases) EXPECT_EQ(next_skin(c.from), c.to) << c.from;
  // Fifteen clicks come back to the start.
  int skin = 15;
  // 15 wraps to 1 first, and the other fourteen steps lead back to 15.
  for (int i = 0; i < kSkinCount; ++i) skin = next_skin(skin);
  EXPECT_EQ(skin, 15);
}

TEST(Skins, ResourcesAndStartUpChoice) {
  EXPECT_EQ(skin_resource(1), "SKIN01");
  EXPECT_EQ(skin_resource(15), "SKIN15");
  EXPECT_EQ(skin_resource(0), std::nullopt);
  EXPECT_EQ(skin_resource(16), std::nullopt);

  // The flag for a custom picture is looked at before the number; a number outside 1..15 counts as
  // no choice.
  EXPECT_EQ(start_background(true, 3), (StartBackground{true, std::nullopt}));  // custom wins
  EXPECT_EQ(start_background(false, 3), (StartBackground{false, 3}));
  EXPECT_EQ(start_background(false, 0), StartBackground{});  // design-time background stays
  EXPECT_EQ(start_background(false, 16), StartBackground{});
}

TEST(Skins, NextSkinButtonWritesTheNumberAndDropsTheCustomPicture) {
  // The step holds the new number, its text for the settings without padding, and whether a custom
  // picture has to go, which follows the second argument.
  EXPECT_EQ(next_skin_step(15, true), (SkinStep{1, "1", true}));
  EXPECT_EQ(next_skin_step(9, false), (SkinStep{10, "10", false}));
}

TEST(Skins, TemplateBoxesAndReveal) {
  EXPECT_EQ(template_box_title("霜岭挂机订阅版8.97"), "霜岭挂机订阅版8.97提示");
  // The quotes keep a path with spaces together as one argument.
  EXPECT_EQ(reveal_arguments("C:\\My Games\\霜岭订阅版霜岭图.jpg"), "/select,\"C:\\My Games\\霜岭订阅版霜岭图.jpg\"");
  EXPECT_TRUE(kTemplateQuestion.starts_with("是否生成背景图片模板？\r\n"));
  EXPECT_TRUE(kTemplateQuestion.ends_with("请在文件夹删除此文件"));
}

}  // namespace
}  // namespace sk::presentation
