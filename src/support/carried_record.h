#pragma once
// What a start knows about a file it wrote out from the exe (the enhanced component, the desktop
// engine) without reading it: the hash of the carried bytes written, and the size and last-write time
// the file had then. A file whose size or time has moved since (an older version, a planted or damaged
// copy), or an exe carrying other bytes, no longer matches and is compared and written again.
#include <cstdint>
#include <string>
#include <string_view>

namespace sk {

struct FileStamp {
  uint64_t size = 0;
  uint64_t written = 0;  // last-write time in the file system's own units
};

std::string carried_record(uint64_t carried_hash, FileStamp stamp);
bool carried_record_matches(std::string_view record, uint64_t carried_hash, FileStamp stamp);

}  // namespace sk
