// Native file seam of the INI store: POSIX write + fsync, rename over the target.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/ini.h"

namespace sk::ini::detail {

bool write_file_flushed(const std::filesystem::path& file, std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else ok = n < 0 && errno == EINTR;
  }
  ok = ok && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

bool move_file_over(const std::filesystem::path& from, const std::filesystem::path& to) {
  // rename(2) does not carry the old file's mode over: give the new one the mode it replaces.
  struct stat st;
  if (::stat(to.c_str(), &st) == 0) ::chmod(from.c_str(), st.st_mode & 07777);
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return !ec;
}

std::filesystem::path final_path(const std::filesystem::path& file) {
  std::error_code ec;
  const auto resolved = std::filesystem::canonical(file, ec);
  return ec ? file : resolved;
}

bool read_only(const std::filesystem::path& file) {
  // By the mode bits, not access(2): root may write anything, and the user's "read-only" still holds.
  struct stat st;
  return ::stat(file.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace sk::ini::detail
