/*
 * Checks which texts integer_input_allowed accepts: an empty text and a lone minus pass though
 * neither is a number yet, while a full-width digit fails.
 */
#include "ui/integer_input.h"

#include <gtest/gtest.h>

namespace sk::ui {
namespace {

TEST(IntegerInput, IntegerBoxesTakeASignAndDigits) {
  struct Case {
    const char* text;
    bool ok;
  } const cases[] = {{"", true},    {"-", true},   {"0", true},   {"1000", true}, {"-20", true},
                     {"--1", false}, {"1-", false}, {" 1", false}, {"1.5", false}, {"+1", false},
                     {"１", false}};
  for (const Case& c : cases) EXPECT_EQ(integer_input_allowed(c.text), c.ok) << '"' << c.text << '"';
}

}  // namespace
}  // namespace sk::ui
