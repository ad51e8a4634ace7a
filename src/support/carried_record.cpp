/*
 * Formats hash, size and write time as one line of text. A stored line is checked by formatting
 * the expected one and comparing, so nothing is parsed and any missing or extra byte is a
 * mismatch.
 */
#include "support/carried_record.h"

#include <cstdio>

namespace sk {

std::string carried_record(uint64_t carried_hash, FileStamp stamp) {
  // The longest line is 16 + 1 + 20 + 1 + 20 + 1 characters plus the terminator, 60 in all.
  char text[80];
  std::snprintf(text, sizeof text, "%016llx %llu %llu\n", static_cast<unsigned long long>(carried_hash),
                static_cast<unsigned long long>(stamp.size), static_cast<unsigned long long>(stamp.written));
  return text;
}

bool carried_record_matches(std::string_view record, uint64_t carried_hash, FileStamp stamp) {
  return record == carried_record(carried_hash, stamp);
}

}  // namespace sk
