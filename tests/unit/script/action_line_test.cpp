#include "script/action_line.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <random>

#include "support/regex.h"

namespace sk::script {
namespace {

// The grammar's expression through the regular-expression helper: kind, a and b of its one
// occurrence, or nothing when it occurs zero times or more than once.
std::optional<std::array<std::string, 3>> by_expression(std::string_view row) {
  regex::Search search;
  EXPECT_TRUE(search.run("(y|@y|s|j|j2)-(.+),(.+):(.+?);", row, {false, false, true}));
  if (search.count() != 1) return std::nullopt;
  return std::array{search.group(1, 1), search.group(1, 2), search.group(1, 3)};
}

struct ParseCase {
  const char* row;
  bool is_action;
  const char* kind = "";
  const char* a = "";
  const char* b = "";
  int32_t delay = 0;
  Kind type = Kind::Other;
};

TEST(ActionLine, ParsesByTheExpressionMatchingExactlyOnce) {
  const ParseCase cases[] = {
      // The five kinds.
      {"y-512,384:1000;", true, "y", "512", "384", 1000, Kind::MoveTo},
      {"@y-0,40:500;", true, "@y", "0", "40", 500, Kind::MoveBy},
      {"@y--5,-7:0;", true, "@y", "-5", "-7", 0, Kind::MoveBy},
      {"s-1,1:200;", true, "s", "1", "1", 200, Kind::Mouse},
      {"j-13,0:300;", true, "j", "13", "0", 300, Kind::Key},
      {"j2-17,65:300;", true, "j2", "17", "65", 300, Kind::Combo},
      // The expression ignores case, the kind does not: an action line of no kind.
      {"S-1,1:100;", true, "S", "1", "1", 100, Kind::Other},
      {"@Y-1,2:3;", true, "@Y", "1", "2", 3, Kind::Other},
      {"J2-17,65:1;", true, "J2", "17", "65", 1, Kind::Other},
      // Greedy middle groups: the last comma and the last colon that still fit.
      {"s-1,2,3:100;", true, "s", "1,2", "3", 100, Kind::Mouse},
      {"s-1,2,3,4:5;", true, "s", "1,2,3", "4", 5, Kind::Mouse},
      {"s-1,1:100;s-2,1:100;", true, "s", "1,1:100;s-2", "1", 100, Kind::Mouse},
      {"y-1,2:3;y-4,5:6;", true, "y", "1,2:3;y-4", "5", 3, Kind::MoveTo},
      // Extra ':' goes to b while the delay still runs from the first ':'; the lazy last group ends
      // at the first ';' after the chosen colon.
      {"s-1,2:3:4;", true, "s", "1", "2:3", 3, Kind::Mouse},
      {"s-1,2:3;4;", true, "s", "1", "2", 3, Kind::Mouse},
      {"s-1,1::;", true, "s", "1", "1", 0, Kind::Mouse},
      // Text around a single occurrence is allowed; the leftmost start wins ("@y" before "y").
      {"note s-1,1:200; more", true, "s", "1", "1", 200, Kind::Mouse},
      {"xs-1,2:3;", true, "s", "1", "2", 3, Kind::Mouse},
      {" j-65,1:0;s", true, "j", "65", "1", 0, Kind::Key},
      {"s-左键,单击:100;", true, "s", "左键", "单击", 100, Kind::Mouse},
      // A carriage return is an ordinary character: one greedy occurrence.
      {"s-1,1:1;\rs-1,2:1;", true, "s", "1,1:1;\rs-1", "2", 1, Kind::Mouse},
      // No occurrence.
      {"", false},
      {"hello", false},
      {"s-1,1:100", false},   // no ';'
      {"s1,1:100;", false},   // no '-'
      {"s-,1:100;", false},   // a empty
      {"s-1,:100;", false},   // b empty
      {"s-1,1:;", false},     // delay group empty
      {"y-1:2,3;", false},    // comma after the colon
      {"x-1,1:100;", false},  // no kind
      // Two occurrences: a line feed is no character for the groups, nor is an ill-formed byte.
      {"s-1,1:100;\ns-2,1:100;", false},
      {"s-1,1:1;\xFFs-1,1:1;", false},
      // A line feed inside the fields leaves no occurrence.
      {"s-1,\n1:100;", false},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.row);
    const auto action = parse_action_line(c.row);
    ASSERT_EQ(action.has_value(), c.is_action);
    EXPECT_EQ(by_expression(c.row).has_value(), c.is_action);
    if (!action) continue;
    EXPECT_EQ(action->kind, c.kind);
    EXPECT_EQ(action->a, c.a);
    EXPECT_EQ(action->b, c.b);
    EXPECT_EQ(action->delay, c.delay);
    EXPECT_EQ(action->type(), c.type);
  }
}

TEST(ActionLine, RowDelayRunsFromTheFirstColonToTheNextSemicolon) {
  const struct {
    const char* row;
    int32_t delay;
  } cases[] = {
      {"s-1,1:200;", 200},
      {"x:250;", 250},            // no action line needed
      {"s-1,1:200", 0},           // no ';'
      {"s-1,1;200:", 0},          // no ';' after the ':'
      {"a;b:12;c", 12},           // a ';' before the ':' does not count
      {"s-1,2:3:4;", 3},          // "3:4" reads 3
      {"s-1,1: 42;", 42},
      {"s-1,1:-5;", -5},
      {"s-1,1:7x;", 7},
      {"s-1,1:abc;", 0},
      {"s-1,1:;", 0},
      {"", 0},
      {"s-1,1:99999999999;", std::numeric_limits<int32_t>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(row_delay(c.row), c.delay);
  }
}

TEST(ActionLine, NumberFieldsReadTheLeadingInteger) {
  const struct {
    const char* field;
    int32_t value;
  } cases[] = {{"1,2", 1}, {"abc", 0}, {" -7x", -7}, {"+3", 3}, {"", 0}, {"\t12", 12}, {"- 1", 0}, {"1,2:100;s-2", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(field_value(c.field), c.value);
  }
}

TEST(ActionLine, KindCodes) {
  const std::pair<Kind, const char*> codes[] = {
      {Kind::MoveTo, "y"}, {Kind::MoveBy, "@y"}, {Kind::Mouse, "s"}, {Kind::Key, "j"}, {Kind::Combo, "j2"}};
  for (const auto& [kind, code] : codes) {
    EXPECT_EQ(kind_code(kind), code);
    EXPECT_EQ(kind_from_code(code), kind);
  }
  EXPECT_EQ(kind_code(Kind::Other), "");
  for (const char* other : {"", "S", "Y", "J2", "j3", " s", "y ", "@"}) EXPECT_EQ(kind_from_code(other), Kind::Other) << other;
}

TEST(ActionLine, FormatsTextsExactlyAndNumbersInDecimal) {
  EXPECT_EQ(format_action_line("s", "1", "1", "200"), "s-1,1:200;");
  // The editor dialogs pass their texts unchecked and untrimmed.
  EXPECT_EQ(format_action_line("y", " 1", "", "1000 "), "y- 1,:1000 ;");
  EXPECT_EQ(format_action_line(Kind::Combo, 17, 65, 300), "j2-17,65:300;");
  EXPECT_EQ(format_action_line(Kind::MoveBy, -5, 0, 0), "@y--5,0:0;");
  EXPECT_EQ(format_action_line(Kind::Key, 13, 0, 300), "j-13,0:300;");

  // Whatever the recorder writes, playback reads back.
  for (const Kind kind : {Kind::MoveTo, Kind::MoveBy, Kind::Mouse, Kind::Key, Kind::Combo}) {
    for (const auto& [a, b, delay] : {std::tuple{0, 0, 0}, {-1920, -5, 1}, {2147483647, -2147483647 - 1, 86400000}}) {
      const std::string line = format_action_line(kind, a, b, delay);
      SCOPED_TRACE(line);
      const auto parsed = parse_action_line(line);
      ASSERT_TRUE(parsed.has_value());
      EXPECT_EQ(parsed->type(), kind);
      EXPECT_EQ(field_value(parsed->a), a);
      EXPECT_EQ(field_value(parsed->b), b);
      EXPECT_EQ(parsed->delay, delay);
    }
  }
}

TEST(ActionLine, AgreesWithTheExpressionOnGeneratedRows) {
  // The parser is the expression, searched the way the regular-expression helper searches: compare
  // the two on rows built from near-action lines whose fields hold the grammar's own separators.
  constexpr std::string_view kKinds[] = {"s", "j2", "@y", "y", "j", "J", "S", "@", "x", ""};
  constexpr std::string_view kBits[] = {"1", "1", "-", ",", ":", ";", "\n", "\r", "中", ""};
  std::mt19937 random(20240305);
  const auto field = [&] {
    std::string f;
    for (size_t i = random() % 3; i > 0; --i) f += kBits[random() % std::size(kBits)];
    return f;
  };
  int action_lines = 0;
  for (int n = 0; n < 4000; ++n) {
    std::string row = field();
    for (size_t part = 1 + random() % 3; part > 0; --part) {
      row += format_action_line(kKinds[random() % std::size(kKinds)], field(), field(), field());
      row += field();
    }
    SCOPED_TRACE(row);
    const auto expected = by_expression(row);
    const auto parsed = parse_action_line(row);
    ASSERT_EQ(parsed.has_value(), expected.has_value());
    if (!parsed) continue;
    ++action_lines;
    EXPECT_EQ(parsed->kind, (*expected)[0]);
    EXPECT_EQ(parsed->a, (*expected)[1]);
    EXPECT_EQ(parsed->b, (*expected)[2]);
  }
  EXPECT_GT(action_lines, 400);  // the rows do reach the interesting cases
}

TEST(ActionLine, LongRowsKeepTheGreedyFields) {
  std::string row;
  for (int i = 0; i < 20000; ++i) row += "s-,:";
  EXPECT_FALSE(parse_action_line(row).has_value());  // no ';' anywhere
  row += "1;";
  const auto parsed = parse_action_line(row);
  ASSERT_TRUE(parsed.has_value());
  // The last comma that leaves b one character at least before the last colon.
  EXPECT_EQ(parsed->b, ":s-,");
  EXPECT_EQ(parsed->a.size(), row.size() - 10);
  EXPECT_EQ(parsed->delay, 0);  // the first ':' is followed by "s-,:...;"
}

}  // namespace
}  // namespace sk::script
