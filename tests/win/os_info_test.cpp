/*
 * Reads the running system's version fields, checks them for plausible values before relying on
 * them, then turns them into one description line, which is printed for a person to compare with
 * the machine.
 */
#include <gtest/gtest.h>

#include <iostream>

#include "app/os_info.h"

namespace sk {
namespace {

TEST(OsInfoWin, GathersTheRunningSystem) {
  const OsInputs in = gather_os_inputs();
  ASSERT_TRUE(in.version_ok);
  EXPECT_GE(in.major, 5u);
  EXPECT_EQ(in.build & 0xF0000000u, 0u);
  EXPECT_NE(in.product_type, 0);
  const std::string text = describe_os(in);
  std::cout << "  system: " << text << " (" << in.major << "." << in.minor << "." << in.build
            << ", product " << in.product_info << ")\n";
  EXPECT_FALSE(text.empty());
  EXPECT_TRUE(text.ends_with(" x64") || text.ends_with(" x86") || text.ends_with(")")) << text;
}

}  // namespace
}  // namespace sk
