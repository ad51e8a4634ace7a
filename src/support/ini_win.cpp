// Windows file seam of the INI store: wide paths, data flushed to the disk before the rename.
#include <windows.h>

#include <algorithm>

#include "support/handle_win.h"
#include "support/ini.h"

namespace sk::ini::detail {

bool write_file_flushed(const std::filesystem::path& file, std::string_view bytes) {
  FileHandle h(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr));
  if (!h) return false;
  for (size_t done = 0; done < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(h.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return FlushFileBuffers(h.get()) != 0;
}

bool move_file_over(const std::filesystem::path& from, const std::filesystem::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace sk::ini::detail
