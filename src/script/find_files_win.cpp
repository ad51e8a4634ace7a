/*
 * Lists directory entries by wildcard through the Win32 find calls. search() runs one enumeration
 * per pattern, appends the hits to a shared output vector and then, if asked, walks the
 * subdirectories and calls itself for each. The between_entries callback runs inside the loop,
 * while the find handle is still open.
 */
#include <windows.h>

#include "script/library.h"
#include "support/handle_win.h"
#include "support/wide_win.h"

namespace sk::script {
namespace {

// A failed FindFirstFileExW returns INVALID_HANDLE_VALUE rather than null, and find handles must
// be closed with FindClose, not CloseHandle.
struct FindTraits {
  static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { FindClose(h); }
};
using FindHandle = Handle<HANDLE, FindTraits>;

bool is_dot(const wchar_t* n) { return !wcscmp(n, L".") || !wcscmp(n, L".."); }

void search(const std::filesystem::path& dir, const std::vector<std::string>& patterns,
            const FindOptions& o, std::vector<std::string>& out) {
  // An entry that fits two patterns is listed twice.
  for (const std::string& p : patterns) {
    WIN32_FIND_DATAW fd;
    // The system's own wildcard matching, letter case ignored, in the order the file system returns.
    FindHandle h{FindFirstFileExW((dir / widen(p)).c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                                  nullptr, 0)};
    if (!h) continue;
    do {
      if (is_dot(fd.cFileName)) continue;
      out.push_back(o.include_directory ? narrow((dir / fd.cFileName).wstring()) : narrow(fd.cFileName));
      if (o.between_entries) o.between_entries();
    } while (FindNextFileW(h.get(), &fd));
  }
  if (!o.recurse) return;
  WIN32_FIND_DATAW fd;
  // Subdirectories need their own pass over "*" because their names need not match the patterns.
  // The directory limit is only a hint to the file system, so the attribute is tested as well.
  FindHandle h{FindFirstFileExW((dir / L"*").c_str(), FindExInfoBasic, &fd, FindExSearchLimitToDirectories,
                                nullptr, 0)};
  if (!h) return;
  do {
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !is_dot(fd.cFileName))
      search(dir / fd.cFileName, patterns, o, out);
  } while (FindNextFileW(h.get(), &fd));
}

}  // namespace

std::vector<std::string> find_files(const std::filesystem::path& dir, std::string_view patterns,
                                    const FindOptions& options) {
  std::vector<std::string> out;
  search(dir, split_patterns(patterns), options, out);
  return out;
}

std::vector<std::string> list_scripts(const std::filesystem::path& dir,
                                      const std::function<void()>& between_entries) {
  FindOptions o;
  o.between_entries = between_entries;
  return find_files(dir, kScriptPattern, o);
}

}  // namespace sk::script
