/*
 * Checks the key table in both directions, code to name and name to code, and then ties the two
 * together over codes 0 to 255. A code without a name gives empty text, and a name that is not
 * known gives 0.
 */
#include "input/keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each group is a plain offset: 48 + 5 is "5键", 65 + 25 is "Z键" and 111 + 12 is "F12键".
TEST(Keys, RuleGroupsAreNamedByTheirRule) {
  for (int d = 0; d <= 9; ++d) EXPECT_EQ(sk::keys::name_of(48 + d), std::to_string(d) + "键");
  for (int l = 0; l < 26; ++l) EXPECT_EQ(sk::keys::name_of(65 + l), std::string(1, char('A' + l)) + "键");
  for (int f = 1; f <= 16; ++f) EXPECT_EQ(sk::keys::name_of(111 + f), "F" + std::to_string(f) + "键");
}

TEST(Keys, NameOf) {
  const struct {
    int code;
    const char* name;
  } cases[] = {
      {3, "Break"},       {20, "Caps Lock键"}, {192, "反撇号键"}, {191, "除号键"},  {220, "斜杠键"},
      {160, "左shift键"}, {163, "右CTRL键"},   {13, "回车键"},    {222, "单引号键"}, {0, ""},
      {255, ""},          {93, ""},            {65535, ""},       {-1, ""},          {47, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sk::keys::name_of(c.code), c.name) << c.code;
}

// Letter case does not matter, but the rest must match: an outer space, a doubled inner space, a
// full-width digit or a missing 键 gives 0.
TEST(Keys, CodeOfFoldsOnlyLatinLetters) {
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"a键", 65},         {"f12键", 123},       {"左Shift键", 160},  {"左SHIFT键", 160},
      {"Ctrl键", 17},      {"ctrl键", 17},       {"CTRL键", 17},      {"Caps Lock键", 20},
      {"CAPS LOCK键", 20}, {"capsLock键", 20},   {"CapsLock键", 20},  {"Break", 3},
      {"break键", 3},      {"BREAK键", 3},       {"~", 192},          {"反撇号键", 192},
      {"空格键", 32},      {" 空格键", 0},       {"空格键 ", 0},      {"Space", 0},
      {"", 0},             {"A", 0},             {"Caps  Lock键", 0}, {"capslock键", 20},
      {"Break键", 3},      {"F1键 ", 0},         {"１键", 0},         {"Z键", 90},
  };
  for (const auto& c : cases) EXPECT_EQ(sk::keys::code_of(c.name), c.code) << c.name;
}

TEST(Keys, TableHas93UniqueCodesAndEveryNameRoundTrips) {
  const auto table = sk::keys::table();
  ASSERT_EQ(table.size(), 93u);
  int named = 0;
  for (int code = 0; code <= 255; ++code) {
    const std::string name = sk::keys::name_of(code);
    if (name.empty()) continue;
    ++named;
    EXPECT_EQ(sk::keys::code_of(name), code) << name;
  }
  // Matching the table size shows that no row is nameless or lies outside 0 to 255.
  EXPECT_EQ(named, 93);
  // Strictly rising codes prove both the order and that no code occurs twice.
  for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].code, table[i].code);
}

}  // namespace
