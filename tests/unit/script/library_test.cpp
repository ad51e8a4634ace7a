// Pattern lists, select-by-name and the delete messages of the script library.
#include <gtest/gtest.h>

#include "script/library.h"

namespace {

TEST(Library, SplitsPatternsAtBars) {
  EXPECT_EQ(sk::script::split_patterns("*.exe|*.com|*.bat|*.cmd|*.py|*.vbs|*.msi").size(), 7u);
  EXPECT_EQ(sk::script::split_patterns("zuroro*.ini"), (std::vector<std::string>{"zuroro*.ini"}));
  // The four bars cut this into five pieces, three of them empty; empty pieces are dropped, so
  // only "a" and "b" remain, in order.
  EXPECT_EQ(sk::script::split_patterns("|a||b|"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(sk::script::split_patterns("").empty());
}

TEST(Library, SelectByNameTakesTheLastExactMatch) {
  const std::vector<std::string> items = {"zuroro_a.ini", "ZURORO_B.INI", "zuroro_a.ini", "zuroro.ini"};
  // Indexes 0 and 2 both hold this name; the later one is expected, counted from zero.
  EXPECT_EQ(sk::script::select_by_name(items, "zuroro_a.ini"), 2);
  EXPECT_EQ(sk::script::select_by_name(items, "zuroro_b.ini"), -1);  // letter case counts
  EXPECT_EQ(sk::script::select_by_name(items, "ZURORO_B.INI"), 1);
  // An empty list also gives -1, since 0 would be a valid index.
  EXPECT_EQ(sk::script::select_by_name({}, "x"), -1);
}

TEST(Library, DeleteMessages) {
  // The flag picks the ending, 成功 or 失败; the name stands unchanged before it.
  EXPECT_EQ(sk::script::delete_message("zuroro_a.ini", true), "删除脚本配置文件zuroro_a.ini成功");
  EXPECT_EQ(sk::script::delete_message("zuroro_a.ini", false), "删除脚本配置文件zuroro_a.ini失败");
}

}  // namespace
