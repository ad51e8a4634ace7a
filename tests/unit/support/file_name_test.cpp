#include "support/file_name.h"

#include <gtest/gtest.h>

namespace sk {
namespace {

TEST(PlainFileName, RefusesWhatLeavesTheDirectoryOrNamesADevice) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {
      {"zuroro_a.ini", true},      {"zuroro_测试 1.ini", true}, {"CONFIG.ini", true},  {"COM10.ini", true},
      {"con_zuroro.ini", true},    {".zuroro.ini", true},
      {"", false},                 {".", false},                {"..", false},
      {"..\\zuroro_a.ini", false}, {"../zuroro_a.ini", false},  {"C:\\zuroro_b.ini", false},
      {"C:zuroro_b.ini", false},   {"sub/zuroro_c.ini", false}, {"zuroro.ini:stream", false},
      {"zuroro?.ini", false},      {"zuroro*.ini", false},      {"zuroro\t.ini", false},
      {"zuroro_a.ini.", false},    {"zuroro_a.ini ", false},
      {"CON.ini", false},          {"con.INI", false},          {"NUL", false},        {"aux.zuroro.ini", false},
      {"COM1.ini", false},         {"lpt9.ini", false},         {"CON .ini", false},   {"CONOUT$.ini", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_plain_file_name(c.name), c.plain) << c.name;
  EXPECT_TRUE(is_plain_file_name(std::string(255, 'z')));
  EXPECT_FALSE(is_plain_file_name(std::string(256, 'z')));
}

}  // namespace
}  // namespace sk
