// A carried file's record matches only the same carried bytes in a file of unchanged size and time.
#include <gtest/gtest.h>

#include <string>

#include "support/carried_record.h"

namespace {

TEST(CarriedRecord, MatchesOnlyTheSameBytesSizeAndTime) {
  const sk::FileStamp stamp{123456, 133500000000000000ull};
  const std::string record = sk::carried_record(0xfeedface12345678ull, stamp);
  EXPECT_TRUE(sk::carried_record_matches(record, 0xfeedface12345678ull, stamp));
  const struct {
    const char* name;
    std::string record;
    uint64_t hash;
    sk::FileStamp stamp;
  } refused[] = {
      {"the exe carries other bytes", record, 0xfeedface12345679ull, stamp},
      {"the file was replaced by one of another size", record, 0xfeedface12345678ull, {123457, stamp.written}},
      {"the file was written since", record, 0xfeedface12345678ull, {stamp.size, stamp.written + 1}},
      {"no record", "", 0xfeedface12345678ull, stamp},
      {"a record cut short", record.substr(0, record.size() - 2), 0xfeedface12345678ull, stamp},
  };
  for (const auto& c : refused) EXPECT_FALSE(sk::carried_record_matches(c.record, c.hash, c.stamp)) << c.name;
}

}  // namespace
