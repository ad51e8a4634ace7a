#include <gtest/gtest.h>

#include <string>

#include "script/action_line.h"
#include "script/window_row.h"
#include "hostile_names.h"

namespace sk::script {
namespace {

TEST(WindowRow, PercentEncodingKeepsOnlyUnreservedBytesAndRoundTrips) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"Notepad", "Notepad"},
      {"", ""},
      {"A_z.0~9", "A_z.0~9"},
      {"记事本", "%E8%AE%B0%E4%BA%8B%E6%9C%AC"},
      {"a-b,c:d;e|f%g h@", "a%2Db%2Cc%3Ad%3Be%7Cf%25g%20h%40"},
      {"\r\n\t", "%0D%0A%09"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percent_encode(c.bytes), c.text);
    EXPECT_EQ(percent_decode(c.text), std::string(c.bytes));
  }
  EXPECT_EQ(percent_decode("%e8%ae%b0"), "记");  // lower-case hex read too
  for (const char* bad : {"%", "%4", "%G0", "a b", "a-b", "a|b", "%FF", "%E8%AE", "%C0%80"})
    EXPECT_EQ(percent_decode(bad), std::nullopt) << bad;
}

// The rule older copies read rows with never matches a window row, whatever the names; the new
// grammar reads each back exactly.
TEST(WindowRow, TheSeedRuleNeverMatchesAWindowRowWithHostileNames) {
  for (const char* name : kHostileNames) {
    for (WindowKind kind : {WindowKind::Move, WindowKind::Click, WindowKind::Background}) {
      for (bool as_title : {false, true}) {
        WindowRow r;
        r.kind = kind;
        (as_title ? r.title : r.window_class) = name;
        (as_title ? r.window_class : r.title) = "Cls-1,2:3;";
        r.x = -1920;
        r.y = -5;
        if (kind != WindowKind::Move) r.button = 2, r.action = 4;
        r.delay = 250;
        const std::string row = format_window_row(r);
        SCOPED_TRACE(row);
        EXPECT_EQ(parse_action_line(row), std::nullopt);
        EXPECT_EQ(parse_window_row(row), r);
        // A '-' past the kind is a number's sign: the names hold none.
        for (size_t i = 3; i < row.size(); ++i)
          if (row[i] == '-') {
            EXPECT_NE(std::string_view(",|:").find(row[i - 1]), std::string_view::npos) << i;
          }
      }
    }
  }
}

TEST(WindowRow, TheGrammarReadsWellFormedRowsAndRejectsTheRest) {
  const auto wm = parse_window_row("wm-Notepad|%E8%AE%B0,50|60:1000;");
  ASSERT_TRUE(wm);
  EXPECT_EQ(*wm, (WindowRow{WindowKind::Move, "Notepad", "记", 50, 60, 1, 1, 1000}));
  const auto bc = parse_window_row("bc-|,0|-7|3|2:0;");
  ASSERT_TRUE(bc);
  EXPECT_EQ(*bc, (WindowRow{WindowKind::Background, "", "", 0, -7, 3, 2, 0}));
  for (const char* bad : {
           "wm-a|b,1|2:3",             // no ';'
           "wm-a|b,1|2:3; ",           // text after it
           " wm-a|b,1|2:3;",           // text before it
           "WM-a|b,1|2:3;",            // kinds are lower-case
           "xx-a|b,1|2:3;",            // no such kind
           "wm-a,1|2:3;",              // one name
           "wm-a|b|c,1|2:3;",          // three names
           "wm-a-b|c,1|2:3;",          // a raw separator in a name
           "wm-a b|c,1|2:3;",          // a raw blank in a name
           "wm-%zz|b,1|2:3;",          // a bad escape
           "wm-a|b,1|2|1|1:3;",        // a button on a move
           "wc-a|b,1|2:3;",            // none on a click
           "wc-a|b,1|2|4|1:3;",        // button 4
           "wc-a|b,1|2|0|1:3;",        // button 0
           "bc-a|b,1|2|1|5:3;",        // action 5
           "wm-a|b,1|2:-3;",           // a negative delay
           "wm-a|b,+1|2:3;",           // a sign the numbers never have
           "wm-a|b, 1|2:3;",           // a blank
           "wm-a|b,1|2:;",             // no delay
           "wm-a|b,1|x:3;",            // not a number
           "wm-a|b,1|2:99999999999;",  // beyond 32 bits
           "wm-a|b,2147483648|2:3;",   // beyond 32 bits
           "wm-a|b:1|2,3;",            // ':' before ','
           "y-1,2:3;",                 // a seed row
       })
    EXPECT_EQ(parse_window_row(bad), std::nullopt) << bad;
}

TEST(WindowRow, DescriptionsNameTheWindowThePointAndTheButton) {
  EXPECT_EQ(describe_window_row({WindowKind::Click, "Notepad", "记事本", 50, 60, 1, 1, 1000}),
            "1000毫秒后: 窗口点击 > 记事本 (50,60) 左键单击");
  EXPECT_EQ(describe_window_row({WindowKind::Background, "Notepad", "", -3, 4, 2, 3, 20}),
            "20毫秒后: 后台点击 > Notepad (-3,4) 右键按下");
  EXPECT_EQ(describe_window_row({WindowKind::Move, "C", "标题", 1, 2, 1, 1, 0}), "0毫秒后: 窗口移动 > 标题 (1,2)");
}

}  // namespace
}  // namespace sk::script
