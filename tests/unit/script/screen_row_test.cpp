#include <gtest/gtest.h>

#include <string>

#include "script/action_line.h"
#include "script/screen_row.h"

namespace sk::script {
namespace {

ScreenRow pixel(int32_t x, int32_t y, uint32_t colour, int t, int32_t w, int32_t delay) {
  ScreenRow r;
  r.x = x, r.y = y, r.colour = colour, r.tolerance = t, r.wait = w, r.delay = delay;
  return r;
}

ScreenRow picture(std::string file, std::array<int32_t, 4> rect, int t, int32_t w, int a, int32_t delay) {
  ScreenRow r;
  r.kind = ScreenKind::Picture;
  r.file = std::move(file);
  r.x1 = rect[0], r.y1 = rect[1], r.x2 = rect[2], r.y2 = rect[3];
  r.tolerance = t, r.wait = w, r.action = a, r.delay = delay;
  return r;
}

// File names a user may give a picture (plain names, so no ':' or '|'), holding the seed's row
// shapes, its other separators, Chinese and '%'.
const char* const kHostileFileNames[] = {
    "y-1,2;3.png", "S-1,1 100;.bmp", "j2-17,49;5.png", "按钮 - y-1,2.png", "100% 完成.png",
    "a,b;c-d.png", "img-a,1;.png",   "%41.bmp",        "@y-5,5;1.png",     "j-65,0;1;j-66.png",
};

// The rule older copies read rows with never matches a screen row; the new grammar reads each back.
TEST(ScreenRow, TheSeedRuleNeverMatchesAScreenRow) {
  std::vector<ScreenRow> rows = {pixel(-1920, -1080, 0xFF8800, 10, 5000, 0), pixel(0, 0, 0, 255, 0, 2147483647)};
  for (const char* name : kHostileFileNames) rows.push_back(picture(name, {-1920, -5, -1, 700}, 16, 300, 2, 250));
  rows.push_back(picture("whole.png", {0, 0, 0, 0}, 0, 0, 0, 0));
  for (const ScreenRow& r : rows) {
    const std::string row = format_screen_row(r);
    SCOPED_TRACE(row);
    EXPECT_EQ(parse_action_line(row), std::nullopt);
    EXPECT_EQ(parse_screen_row(row), r);
  }
}

TEST(ScreenRow, TheGrammarReadsWellFormedRowsAndRejectsTheRest) {
  EXPECT_EQ(parse_screen_row("px-100|200,ff8800|10|5000:1000;"), pixel(100, 200, 0xFF8800, 10, 5000, 1000));
  EXPECT_EQ(parse_screen_row("img-%E6%8C%89%E9%92%AE.png|0|0|0|0,16|10000|2:0;"),
            picture("按钮.png", {0, 0, 0, 0}, 16, 10000, 2, 0));
  EXPECT_EQ(format_screen_row(pixel(1, -2, 0x0A0B0C, 0, 0, 5)), "px-1|-2,0A0B0C|0|0:5;");
  for (const char* bad : {
           "px-1|2,FF8800|10|0:5",              // no ';'
           "px-1|2,FF8800|10|0:5; ",            // text after it
           "PX-1|2,FF8800|10|0:5;",             // kinds are lower-case
           "px-1|2,FF880|10|0:5;",              // five hex digits
           "px-1|2,FF88001|10|0:5;",            // seven
           "px-1|2,GG8800|10|0:5;",             // not hex
           "px-1|2,FF8800|256|0:5;",            // tolerance past 255
           "px-1|2,FF8800|-1|0:5;",             // below 0
           "px-1|2,FF8800|10|-1:5;",            // a negative wait
           "px-1|2,FF8800|10|0:-5;",            // a negative delay
           "px-1,FF8800|10|0:5;",               // one coordinate
           "px-1|2,FF8800|10:5;",               // no wait
           "px-1|2,FF8800|10|0|1:5;",           // an action on a pixel
           "img-a.png|0|0|0|0,0|0:5;",          // no action
           "img-a.png|0|0|0|0,0|0|3:5;",        // action 3
           "img-a.png|0|0|0,0|0|0:5;",          // three corners
           "img-a.png|10|0|10|5,0|0|0:5;",      // an empty rectangle
           "img-a.png|10|9|20|5,0|0|0:5;",      // upside down
           "img-|0|0|0|0,0|0|0:5;",             // no file
           "img-dir%2Fa.png|0|0|0|0,0|0|0:5;",  // a path
           "img-..%5Ca.png|0|0|0|0,0|0|0:5;",   // a path up
           "img-C%3Aa.png|0|0|0|0,0|0|0:5;",    // a drive
           "img-..|0|0|0|0,0|0|0:5;",           // the folder above
           "img-CON.png|0|0|0|0,0|0|0:5;",      // a device
           "img-a b.png|0|0|0|0,0|0|0:5;",      // a raw blank
           "img-a.png|0|0|0|0,0|0|x:5;",        // not a number
           "y-1,2:3;",                          // a seed row
       })
    EXPECT_EQ(parse_screen_row(bad), std::nullopt) << bad;
}

TEST(ScreenRow, DescriptionsNameWhatIsAwaitedForHowLongAndWhatFollows) {
  EXPECT_EQ(describe_screen_row(pixel(100, 200, 0xFF8800, 10, 5000, 1000)),
            "1000毫秒后: 等待颜色 > (100,200) #FF8800 ±10 最多5000毫秒");
  EXPECT_EQ(describe_screen_row(picture("按钮.png", {0, 0, 0, 0}, 16, 10000, 2, 0)),
            "0毫秒后: 等待图片 > 按钮.png 全屏 ±16 最多10000毫秒 单击");
  EXPECT_EQ(describe_screen_row(picture("a.bmp", {-10, 0, 30, 40}, 0, 0, 1, 5)),
            "5毫秒后: 等待图片 > a.bmp (-10,0)-(30,40) ±0 一直等待 移动");
  EXPECT_EQ(screen_row_subject(pixel(-1, 2, 0x00000F, 0, 0, 0)), "(-1,2) #00000F");
}

}  // namespace
}  // namespace sk::script
