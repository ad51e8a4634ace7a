/*
 * Checks what becomes of a script row edited by hand: check_quick_edit judges the action text, and
 * apply_quick_edit returns either the row to store or the refusal to show. quick_edit_refusal
 * supplies the message for a failed check. The caption, the index guard and the link to the coding
 * rules are covered as well. The tests call free functions and share no state.
 */
#include "editor/quick_edit.h"

#include <gtest/gtest.h>

#include "editor/texts.h"

namespace sk::editor {
namespace {

TEST(QuickEdit, AcceptsTextHoldingOneActionLineAnywhere) {
  // The rule is searched for inside the text, so words around an action line do no harm. Numbers
  // may be negative: in "@y--5,-7:0;" the first hyphen separates and the second is the sign.
  struct Case {
    const char* text;
    QuickEditCheck want;
  } const cases[] = {
      {"s-1,1:200;", QuickEditCheck::Accepted},
      {"note s-1,1:200; more", QuickEditCheck::Accepted},
      {"S-1,1:200;", QuickEditCheck::Accepted},         // letter case ignored
      {"J2-17,49:1;", QuickEditCheck::Accepted},
      {"@y--5,-7:0;", QuickEditCheck::Accepted},
      {"first line\r\nj-13,0:300;", QuickEditCheck::Accepted},
      {"s-1,1:1;s-2,2:2;", QuickEditCheck::Accepted},   // more than one is fine here
      {"s-1,1:200", QuickEditCheck::NoActionLine},     // no ";"
      {"", QuickEditCheck::NoActionLine},
      {"s-,1:200;", QuickEditCheck::NoActionLine},
      {"x-1,1:200;", QuickEditCheck::NoActionLine},
      {"s-1,\n1:200;", QuickEditCheck::NoActionLine},  // a field never spans a line feed
  };
  for (const Case& c : cases) EXPECT_EQ(check_quick_edit(c.text), c.want) << '"' << c.text << '"';
}

TEST(QuickEdit, StoresBothTextsAsTypedOrRefusesWithoutARow) {
  const QuickEdit ok = apply_quick_edit("note s-1,1:200; more", " 描述 \r\n");
  ASSERT_TRUE(ok.row);
  EXPECT_EQ(*ok.row, (script::Row{"note s-1,1:200; more", " 描述 \r\n"}));
  EXPECT_FALSE(ok.refusal);

  // Row and refusal exclude each other: one is set exactly when the other is empty.
  const QuickEdit refused = apply_quick_edit("s-1,1:200", "d");
  EXPECT_FALSE(refused.row);
  ASSERT_TRUE(refused.refusal);
  EXPECT_EQ(refused.refusal->text, "您修改的代码不符合规范，因此无法更新！");
  EXPECT_EQ(refused.refusal->title, "无法保存");
  EXPECT_EQ(refused.refusal->icon, script::MessageIcon::None);

  // No text here makes the engine fail, so its message is asked for by the check value.
  const auto engine = quick_edit_refusal(QuickEditCheck::EngineFailed);
  ASSERT_TRUE(engine);
  EXPECT_EQ(engine->text, "正则表达式创建失败，无法校准编辑的信息，因此无法保存！");
  EXPECT_EQ(engine->title, "无法保存");
  EXPECT_EQ(engine->icon, script::MessageIcon::None);
  EXPECT_EQ(quick_edit_refusal(QuickEditCheck::Accepted), std::nullopt);
}

TEST(QuickEdit, CaptionNumbersRowsFromOne) {
  // The index counts from 0 and the caption from 1, so 99999 shows as 100000.
  EXPECT_EQ(texts::quick_edit_caption(0), "第【1】行编程动作修改 - 霜岭编程");
  EXPECT_EQ(texts::quick_edit_caption(99999), "第【100000】行编程动作修改 - 霜岭编程");
  EXPECT_FALSE(quick_edit_opens(-1));
  EXPECT_TRUE(quick_edit_opens(0));
}

TEST(QuickEdit, CodingRulesLinkNeedsAServiceBase) {
  // An empty base gives an empty link, not a bare path, and a base ending in "/" gets no second
  // one.
  EXPECT_EQ(coding_rules_url(""), "");
  EXPECT_EQ(coding_rules_url("https://example.test"), "https://example.test/zuroro/code.html");
  EXPECT_EQ(coding_rules_url("https://example.test/sk/"), "https://example.test/sk/zuroro/code.html");
}

}  // namespace
}  // namespace sk::editor
