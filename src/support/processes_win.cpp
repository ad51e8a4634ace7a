/*
 * Lists processes from a Toolhelp snapshot and launches programs without keeping their handles.
 */
#include "support/processes_win.h"

#include <tlhelp32.h>

#include "support/handle_win.h"
#include "support/wide_win.h"

namespace sk {

std::vector<RunningProcess> running_processes() {
  std::vector<RunningProcess> found;
  FileHandle snapshot{CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
  if (!snapshot) return found;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless this is set first.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
    found.push_back({entry.th32ProcessID, narrow(entry.szExeFile)});
  return found;
}

bool start_detached(const wchar_t* application, std::wstring command_line, int show) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  if (show >= 0) {
    // wShowWindow counts only with this flag; a negative `show` leaves it unset.
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(show);
  }
  PROCESS_INFORMATION pi{};
  // CreateProcessW may modify the command line in place, so it needs this writable copy.
  if (!CreateProcessW(application, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  // Closing both handles leaves the process running.
  const KernelHandle process{pi.hProcess}, thread{pi.hThread};
  return true;
}

}  // namespace sk
