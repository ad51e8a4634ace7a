/*
 * Runs regex searches and compares the hits and groups they report with tables of expected text.
 * One table pairs the program's own patterns with sample input, the other pins down dialect
 * details such as line ends, empty hits and invalid UTF-8. Both go the same way: Search::run takes
 * pattern, text and options, all_groups copies the result out through count() and group(), and the
 * copy is compared whole. Further tests cover rejected patterns, numbers outside the result, and
 * inputs of a megabyte.
 */
#include "support/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sk::regex::Options;
using sk::regex::Search;

constexpr Options kDefault{};                       // case-insensitive, multi-line, global
constexpr Options kSingleLine{false, false, true};  // case-insensitive, not multi-line, global
constexpr Options kFirstOnly{false, true, false};   // case-insensitive, multi-line, first hit only

using Groups = std::vector<std::vector<std::string>>;  // per hit: group 0 (the whole hit), 1, 2, ...

// Hits are numbered from 1 but groups from 0, where 0 is the whole hit, so the inner loop includes
// its upper bound and yields groups + 1 strings per hit. No hits gives an empty list.
Groups all_groups(const Search& s, int groups) {
  Groups out;
  for (int h = 1; h <= s.count(); ++h) {
    out.emplace_back();
    for (int g = 0; g <= groups; ++g) out.back().push_back(s.group(h, g));
  }
  return out;
}

// An empty `hits` means the pattern is valid but finds nothing; run() must still return true for
// it.
struct Case {
  const char* name;
  const char* pattern;
  std::string text;
  Options options;
  Groups hits;
};

// Every pattern the program runs, on the kind of text its caller searches.
constexpr const char* kSection = R"(\[(\d+)\])";
// The first (.+) is greedy and gives back only as much as the rest needs, so it ends at the last
// usable comma: "s-1,2,3:100;" splits into "1,2" and "3". The lazy form in kEditedAction splits
// the same text into "1" and "2,3".
constexpr const char* kActionLine = "(y|@y|s|j|j2)-(.+),(.+):(.+?);";
// The brackets are a character class, so one character ends the hit: LF, CR or a bar. With CRLF
// the lazy group stops before the CR, which belongs to the hit, while the LF stays outside. A last
// line without a line break gives no hit.
constexpr const char* kDescriptionLine = R"(^#(.+?)[\n|\r\n])";
constexpr const char* kEditedAction = "(y|@y|s|j|j2)-(.+?),(.+?):(.+?);";
// [\s\S]*? crosses line breaks between cells, which a dot cannot. The single dots around attribute
// values stand for the quotes and the space.
constexpr const char* kCloudRow =
    R"(ini_down.><a.href=.(.+?).>(.+?)</a></td>[\s\S]*?.+.+ini_author.>(.+?)</td>[\s\S]*?.+.+ini_time.>(.+?)</td>)";
constexpr const char* kExtensionLine = "(down|run|browser)_.*?=(.+?)<(.+?)>(@start_0|@start_1)?";

// The number goes into link, title and author, so a hit can be traced to its row. `i % 9 + 1`
// keeps the day to one digit: row 1 gives 2024-05-02, row 9 gives 2024-05-01.
std::string cloud_row(int i) {
  const std::string n = std::to_string(i);
  return "<tr>\n  <td class=\"ini_down\"><a href=\"/s/" + n + ".ini\">脚本" + n +
         "</a></td>\n  <td class=\"ini_size\">1KB</td>\n  <td class=\"ini_author\">user" + n +
         "</td>\n  <td class=\"ini_time\">2024-05-0" + std::to_string(i % 9 + 1) + "</td>\n</tr>\n";
}

const Case kCallerCases[] = {
    {"script sections, digits anywhere",
     kSection,
     "# 第[2]步\r\n\r\n\r\n[config]\r\nround=3\r\n[1]\r\ntask=s-1,1:200;\r\n[12]\r\ntask=[x]\r\n",
     kDefault,
     {{"[2]", "2"}, {"[1]", "1"}, {"[12]", "12"}}},
    {"action line", kActionLine, "j-13,0:300;", kSingleLine, {{"j-13,0:300;", "j", "13", "0", "300"}}},
    {"action line, greedy middle groups",
     kActionLine,
     "s-1,2,3:100;",
     kSingleLine,
     {{"s-1,2,3:100;", "s", "1,2", "3", "100"}}},
    {"action line, two lines are one hit",
     kActionLine,
     "s-1,1:100;s-2,1:100;",
     kSingleLine,
     {{"s-1,1:100;s-2,1:100;", "s", "1,1:100;s-2", "1", "100"}}},
    {"action line, kinds by alternation order",
     kActionLine,
     "j2-17,65:300;",
     kSingleLine,
     {{"j2-17,65:300;", "j2", "17", "65", "300"}}},
    {"action line, relative move", kActionLine, "@y-0,-40:500;", kSingleLine, {{"@y-0,-40:500;", "@y", "0", "-40", "500"}}},
    {"action line, capital kind still matches", kActionLine, "S-1,1:100;", kSingleLine, {{"S-1,1:100;", "S", "1", "1", "100"}}},
    {"action line, no closing semicolon", kActionLine, "s-1,1:100", kSingleLine, {}},
    {"action line, a line break stops the dot", kActionLine, "s-1,\n1:100;", kSingleLine, {}},
    {"description lines",
     kDescriptionLine,
     "# 每日签到\r\n# 先把窗口放到最前面\r\n\r\n\r\n[config]\r\nx=#no\r\n# last",
     kDefault,
     {{"# 每日签到\r", " 每日签到"}, {"# 先把窗口放到最前面\r", " 先把窗口放到最前面"}}},
    {"description line, the bar is in the class", kDescriptionLine, "#a|b\n", kDefault, {{"#a|", "a"}}},
    {"edited action, first of several",
     kEditedAction,
     "备注 j-13,0:300; 再 s-1,1:200;",
     kFirstOnly,
     {{"j-13,0:300;", "j", "13", "0", "300"}}},
    {"edited action, lazy groups", kEditedAction, "s-1,2,3:100;", kFirstOnly, {{"s-1,2,3:100;", "s", "1", "2,3", "100"}}},
    {"cloud rows",
     kCloudRow,
     "<html><!-- zuroro_center -->\n<table>\n" + cloud_row(1) + cloud_row(2) + "</table></html>\n",
     kSingleLine,
     {{"", "/s/1.ini", "脚本1", "user1", "2024-05-02"}, {"", "/s/2.ini", "脚本2", "user2", "2024-05-03"}}},
    {"cloud page without rows", kCloudRow, "<html>ZURORO_CENTER<table></table></html>", kSingleLine, {}},
    {"extension lines",
     kExtensionLine,
     "[ext]\r\ndown_1=工具箱<aGVsbG8=>@start_1\r\nRUN_2=脚本<d29ybGQ=>\r\nbrowser_x=主页<aHR0cA==>@start_0\r\n",
     kSingleLine,
     {{"down_1=工具箱<aGVsbG8=>@start_1", "down", "工具箱", "aGVsbG8=", "@start_1"},
      {"RUN_2=脚本<d29ybGQ=>", "RUN", "脚本", "d29ybGQ=", ""},
      {"browser_x=主页<aHR0cA==>@start_0", "browser", "主页", "aHR0cA==", "@start_0"}}},
};

TEST(Regex, PatternsOfTheCallers) {
  for (const Case& c : kCallerCases) {
    Search s;
    ASSERT_TRUE(s.run(c.pattern, c.text, c.options)) << c.name;
    // The first expected hit fixes how many groups are read, less one for group 0, so the hits of
    // one case need equally long lists. With no hits expected, hits[0] must not be touched and
    // group 0 is enough to show a stray hit.
    const int groups = c.hits.empty() ? 0 : static_cast<int>(c.hits[0].size()) - 1;
    Groups got = all_groups(s, groups);
    // The cloud rows' whole hits are long; their groups are what the caller reads.
    if (c.pattern == kCloudRow) {
      // The condition compares addresses, not text; it holds because the table rows store
      // kCloudRow itself. Their expected group 0 is "" to match the cleared one.
      for (auto& hit : got) hit[0].clear();
    }
    EXPECT_EQ(got, c.hits) << c.name;
  }
}

// Empty hits show how the search advances: "x*" on "a中b" hits before each of the three characters
// and at the end, so the three bytes of 中 count as one step. Invalid bytes are stepped over
// singly, giving four hits for three bytes. "b*" on "abb" gives "", "bb" and "" again at the end.
// The literal "a\xFF" "b" is split because the b would otherwise be read as a further hex digit.
const Case kDialectCases[] = {
    {"dot takes CR, not LF", ".+", "ab\r\ncd", kDefault, {{"ab\r"}, {"cd"}}},
    {"case-insensitive by default", "zuroro_center", "x ZURORO_CENTER y Zuroro_Center", kDefault, {{"ZURORO_CENTER"}, {"Zuroro_Center"}}},
    {"case-sensitive", "ab", "AB ab", Options{true, true, true}, {{"ab"}}},
    {"global off stops after the first hit", "a", "aaa", kFirstOnly, {{"a"}}},
    {"hits never overlap", "aa", "aaaaa", kDefault, {{"aa"}, {"aa"}}},
    {"empty hits move on by one character", "x*", "a中b", kDefault, {{""}, {""}, {""}, {""}}},
    {"empty and non-empty hits", "b*", "abb", kDefault, {{""}, {"bb"}, {""}}},
    {"caret at every line start, also after a final LF", "^", "a\nb\n", kDefault, {{""}, {""}, {""}}},
    {"caret once without multi-line", "^.", "a\nb", kSingleLine, {{"a"}}},
    {"dollar before each LF", ".$", "ab\r\ncd\n", kDefault, {{"\r"}, {"d"}}},
    {"dollar only at the very end without multi-line", "$", "a\n", kSingleLine, {{""}}},
    {"groups by opening parenthesis", "((a)(b))", "ab", kDefault, {{"ab", "ab", "a", "b"}}},
    {"group that took no part", "(a)|(b)", "b", kDefault, {{"b", "", "b"}}},
    {"back-reference to an unset group", R"((a)?b\1)", "b", kDefault, {{"b", ""}}},
    {"any character class", R"([\s\S]+)", "a\r\nb", kDefault, {{"a\r\nb"}}},
    {"empty class matches nothing", "[]a", "]a", kDefault, {}},
    {"negated empty class matches anything", "[^]", "a\n", kDefault, {{"a"}, {"\n"}}},
    {"\\u escapes", R"(\u4e2d)", "中文", kDefault, {{"中"}}},
    {"\\d is ASCII", R"(\d+)", "１2３4", kDefault, {{"2"}, {"4"}}},
    {"\\w is ASCII", R"(\w+)", "中a_1文", kDefault, {{"a_1"}}},
    {"\\s, \\n, \\r, \\t", R"(\s\n\r\t)", "x \n\r\ty", kDefault, {{" \n\r\t"}}},
    {"escaped punctuation", R"(\[\.\])", "[a][.]", kDefault, {{"[.]"}}},
    {"negated class", "[^a-c]+", "abcxyzab", kDefault, {{"xyz"}}},
    {"lazy and counted", "a{2,3}?", "aaaaa", kDefault, {{"aa"}, {"aa"}}},
    {"alternation", "cat|dog", "hotdog cat", kDefault, {{"dog"}, {"cat"}}},
    {"invalid bytes never match", ".", "a\xFF" "b", kDefault, {{"a"}, {"b"}}},
    {"empty hits step over invalid bytes", "", "\xFF\xE4\xB8", kDefault, {{""}, {""}, {""}, {""}}},
};

TEST(Regex, Dialect) {
  for (const Case& c : kDialectCases) {
    Search s;
    ASSERT_TRUE(s.run(c.pattern, c.text, c.options)) << c.name;
    const int groups = c.hits.empty() ? 0 : static_cast<int>(c.hits[0].size()) - 1;
    EXPECT_EQ(all_groups(s, groups), c.hits) << c.name;
  }
}

TEST(Regex, InvalidPatternGivesFalseAndNoHits) {
  for (const char* pattern : {"(", "a)", "[a", "*a", "a{2,1}", "\\", "(?<=a+)b", "\xFF", "a\\Cb"}) {
    Search s;
    // A successful search comes first and leaves two hits, so the checks below prove that a
    // rejected pattern also clears the earlier result.
    ASSERT_TRUE(s.run("a", "aa"));
    EXPECT_FALSE(s.run(pattern, "aa")) << pattern;
    EXPECT_EQ(s.count(), 0) << pattern;
    EXPECT_EQ(s.group(1, 0), "") << pattern;
  }
}

TEST(Regex, GroupOutsideTheHitsIsEmpty) {
  Search s;
  ASSERT_TRUE(s.run("(a)(b)?", "a a"));
  ASSERT_EQ(s.count(), 2);
  // Hits 0, 3 and -1 lie outside 1 to 2, and groups 3 and -1 outside 0 to 2. The last pair is in
  // range, but (b)? took no part in the first hit, which reads as empty too.
  for (auto [hit, group] : {std::pair{0, 1}, {3, 1}, {-1, 0}, {1, 3}, {1, -1}, {1, 2}}) {
    EXPECT_EQ(s.group(hit, group), "") << hit << "," << group;
  }
  EXPECT_EQ(s.group(2, 1), "a");
}

// A megabyte page of the first cloud: one hit per row, in linear order, without growing the stack.
TEST(Regex, CloudPatternOverAMegabyte) {
  std::string page = "<html><body class=\"zuroro_center\">\n<table>\n";
  int rows = 0;
  while (page.size() < (1u << 20)) page += cloud_row(++rows);
  // This cell has no author or time after it, so the search from here runs to the end of the page
  // and fails. It must not add a hit to the count.
  page += "</table>\n<td class=\"ini_down\"><a href=\"/s/x.ini\">dangling</a></td>\n</body></html>\n";
  Search s;
  ASSERT_TRUE(s.run(kCloudRow, page, kSingleLine));
  ASSERT_EQ(s.count(), rows);
  EXPECT_EQ(s.group(rows, 1), "/s/" + std::to_string(rows) + ".ini");
  EXPECT_EQ(s.group(rows, 3), "user" + std::to_string(rows));
}

// Repeated groups keep a backtracking record per iteration: a long text must not exhaust any stack.
TEST(Regex, RepeatedGroupOverAMegabyte) {
  std::string text;
  while (text.size() < (1u << 20)) text += "ab\r\n";
  Search s;
  // The dot takes CR but not LF, hence the second branch. Each character is one iteration of the
  // group: 262,144 copies of four bytes make 1,048,576 iterations in a single hit.
  ASSERT_TRUE(s.run("(?:.|\\n)*", text, kSingleLine));
  ASSERT_EQ(s.count(), 2);  // the whole text, then the empty hit at its end
  EXPECT_EQ(s.group(1, 0).size(), text.size());
}

}  // namespace
