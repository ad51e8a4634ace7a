/*
 * Checks a JSON Document that is parsed from text and then read by path, such as "a[1].b", through
 * exists, text and count, with the empty path naming the root. Values turn into text as
 * JavaScript's String() does it: arrays join with commas, objects give "[object Object]" and
 * numbers take their shortest form. A null, a missing value and a malformed path all read as
 * nothing rather than as an error, so callers need no separate check. The element method yields a
 * Document of its own, independent of its source.
 */
#include "support/json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sk::json::Document;

TEST(Json, ParseAcceptsValuesOtherThanNull) {
  // A leading byte-order mark is accepted, while text after the value, comments, trailing commas
  // and invalid UTF-8 are refused. A lone null is valid JSON but counts as failure, so success
  // means there is a value to read.
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"[]", true},         {"{}", true},     {" 0 ", true},        {"\"x\"", true},   {"false", true},
      {"\xEF\xBB\xBF{}", true},
      {"null", false},      {" null ", false}, {"", false},          {"   ", false},    {"{", false},
      {"[1,]", false},      {"{a:1}", false}, {"'x'", false},       {"[] []", false},  {"nul", false},
      {"\"\xFF\"", false},  {"[1] // c", false},
  };
  for (const auto& c : cases) {
    Document d;
    EXPECT_EQ(d.parse(c.text), c.ok) << c.text;
    EXPECT_EQ(d.empty(), !c.ok) << c.text;
    EXPECT_EQ(d.exists(""), c.ok) << c.text;
  }
}

TEST(Json, FailedParseForgetsThePreviousValue) {
  Document d;
  ASSERT_TRUE(d.parse(R"({"a":1})"));
  // Parsing "null" fails and still drops the old object, so a caller that ignores the result
  // cannot read stale data.
  EXPECT_FALSE(d.parse("null"));
  EXPECT_FALSE(d.exists("a"));
  EXPECT_EQ(d.text("a"), "");
}

TEST(Json, PathsAndReads) {
  Document d;
  ASSERT_TRUE(d.parse(R"({"commit":{"sha":"ab12"},"a":[{"b":"x"},{"b":[1,2]}],"n":null,"s":"str",
                          "o":{},"e":[],"t":true,"f":false,"0":"zero","k.y":1})"));
  // Dots and brackets are path syntax: the key "k.y" exists but cannot be reached, "0" names an
  // object key, and "[0]" applies only to arrays. The count is 0 for whatever is not an array,
  // strings and objects included. The 23-digit index must be refused, not wrapped round to a small
  // one that exists.
  const struct {
    const char* path;
    bool exists;
    const char* text;
    int count;
  } cases[] = {
      {"commit.sha", true, "ab12", 0},
      {"commit.x", false, "", 0},
      {"nope.x", false, "", 0},
      {"n", false, "", 0},
      {"n.x", false, "", 0},
      {"a[0].b", true, "x", 0},
      {"a[1].b", true, "1,2", 2},
      {"a[1].b[1]", true, "2", 0},
      {"a[2].b", false, "", 0},
      {"a", true, "[object Object],[object Object]", 2},
      {"commit", true, "[object Object]", 0},
      {"o", true, "[object Object]", 0},
      {"s", true, "str", 0},
      {"s.length", false, "", 0},
      {"s[0]", false, "", 0},
      {"e", true, "", 0},
      {"t", true, "true", 0},
      {"f", true, "false", 0},
      {"[0]", false, "", 0},
      {"0", true, "zero", 0},
      {"k.y", false, "", 0},
      {"a.0", false, "", 0},
      {"a[x]", false, "", 0},
      {"a[]", false, "", 0},
      {"a[0", false, "", 0},
      {"a[-1]", false, "", 0},
      {"a[99999999999999999999999]", false, "", 0},
      {"a[0]b", false, "", 0},
      {".commit", false, "", 0},
      {"commit.", false, "", 0},
      {"commit..sha", false, "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(d.exists(c.path), c.exists) << c.path;
    EXPECT_EQ(d.text(c.path), c.text) << c.path;
    EXPECT_EQ(d.count(c.path), c.count) << c.path;
  }
}

TEST(Json, ArrayRoot) {
  Document d;
  ASSERT_TRUE(d.parse(R"([{"name":"a.ini"},null,[3,[4,null,"x"],[]],"s"])"));
  EXPECT_FALSE(d.exists("message"));  // a listing is not an error answer
  // The null element counts, although exists("[1]") is false.
  EXPECT_EQ(d.count(""), 4);
  EXPECT_EQ(d.text("[0].name"), "a.ini");
  EXPECT_FALSE(d.exists("[1]"));
  // Inner arrays are joined first: 3, then "4,,x" with null as empty text, then an empty array as
  // empty text, which leaves the trailing comma.
  EXPECT_EQ(d.text("[2]"), "3,4,,x,");
  EXPECT_EQ(d.text(""), "[object Object],,3,4,,x,,s");
  EXPECT_EQ(d.count("[2]"), 3);

  Document empty;
  ASSERT_TRUE(empty.parse("[]"));
  EXPECT_EQ(empty.count(""), 0);
  EXPECT_EQ(empty.text(""), "");
}

TEST(Json, Element) {
  Document d;
  ASSERT_TRUE(d.parse(R"({"list":[{"path":"p/1","sha":"s1"},null,7],"o":{"x":1}})"));
  // The element becomes the root of its own Document, so its paths start at "path" rather than
  // "list[0].path".
  Document first = d.element("list", 0);
  EXPECT_EQ(first.text("path"), "p/1");
  EXPECT_EQ(first.text(""), "[object Object]");
  EXPECT_EQ(d.element("list", 2).text(""), "7");
  // null, out of range, not an array: nothing
  for (auto [path, index] : {std::pair{"list", 1}, {"list", 3}, {"list", -1}, {"o", 0}, {"none", 0}}) {
    const Document e = d.element(path, index);
    EXPECT_TRUE(e.empty()) << path << index;
    EXPECT_FALSE(e.exists("")) << path << index;
  }
  // Independent: parsing into the source leaves the element as it was, and the other way round.
  ASSERT_TRUE(d.parse("[1]"));
  EXPECT_EQ(first.text("sha"), "s1");
  // Parsing replaces what the element holds and must not reach back into d.
  EXPECT_TRUE(first.parse("[2]"));
  EXPECT_EQ(d.text("[0]"), "1");
}

TEST(Json, EmptyDocumentReadsNothing) {
  // Reads are allowed before anything has been parsed, on a const Document too.
  const Document d;
  EXPECT_FALSE(d.exists(""));
  EXPECT_EQ(d.text(""), "");
  EXPECT_EQ(d.count(""), 0);
  EXPECT_TRUE(d.element("", 0).empty());
}

TEST(Json, StringsAreDecoded) {
  Document d;
  ASSERT_TRUE(d.parse(R"({"s":"a\nb\t\u4e2d\"\\\/","u":"中文","p":"\ud83d\ude00"})"));
  EXPECT_EQ(d.text("s"), "a\nb\t中\"\\/");
  EXPECT_EQ(d.text("u"), "中文");
  EXPECT_EQ(d.text("p"), "\xF0\x9F\x98\x80");
}

TEST(Json, NumbersAsText) {
  // Integers pass through double as well: 9007199254740993 is 2^53 + 1, which a double cannot
  // hold, so it reads as ...992. Plain digits are used below 1e21 and from 0.000001 up, exponents
  // beyond that, and minus zero loses its sign.
  const struct {
    const char* json;
    const char* text;
  } cases[] = {
      {"8970", "8970"},
      {"1.5", "1.5"},
      {"-2.5", "-2.5"},
      {"1.0", "1"},
      {"-0", "0"},
      {"-0.0", "0"},
      {"0.1", "0.1"},
      {"1e20", "100000000000000000000"},
      {"1e21", "1e+21"},
      {"123456789012345678901", "123456789012345680000"},
      {"1234567890123456789012", "1.2345678901234568e+21"},
      {"12345678901234567890", "12345678901234567000"},
      {"-9223372036854775808", "-9223372036854776000"},
      {"9007199254740993", "9007199254740992"},
      {"0.000001", "0.000001"},
      {"0.0000012", "0.0000012"},
      {"1e-7", "1e-7"},
      {"1.25e-10", "1.25e-10"},
      {"123.456", "123.456"},
      {"1.5e300", "1.5e+300"},
      {"5e-324", "5e-324"},
      {"1.7976931348623157e308", "1.7976931348623157e+308"},
  };
  for (const auto& c : cases) {
    Document d;
    ASSERT_TRUE(d.parse(c.json)) << c.json;
    EXPECT_EQ(d.text(""), c.text) << c.json;
  }
  // JSON has no notation for infinity or NaN, so these are passed to the formatter directly.
  EXPECT_EQ(sk::json::number_text(1.0 / 0.0), "Infinity");
  EXPECT_EQ(sk::json::number_text(-1.0 / 0.0), "-Infinity");
  EXPECT_EQ(sk::json::number_text(0.0 / 0.0), "NaN");
}

TEST(Json, DeepNestingNeitherCrashesNorRecurses) {
  // One stack frame per level could exhaust the stack at this depth, so parsing, joining, copying
  // an element and destroying the Document must all manage without recursion.
  constexpr int kDepth = 200000;
  const std::string deep = std::string(kDepth, '[') + "1" + std::string(kDepth, ']');
  Document d;
  ASSERT_TRUE(d.parse(deep));
  // An array of one element has the text of that element, so all 200,000 levels collapse to "1".
  EXPECT_EQ(d.text(""), "1");
  EXPECT_EQ(d.count(""), 1);
  EXPECT_EQ(d.element("", 0).count(""), 1);
}

}  // namespace
