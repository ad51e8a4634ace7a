/*
 * Loads DLLs by full path from the system directory and uses a function looked up by name to set
 * the process's timer throttling. Where that function is missing, the call does nothing.
 */
#include "support/dynapi_win.h"

#include <cwchar>

namespace sk::dynapi {
namespace {

// Mirrors PROCESS_POWER_THROTTLING_STATE, which older SDK headers lack.
struct PowerThrottlingState {
  ULONG version;
  ULONG control_mask;
  ULONG state_mask;
};
constexpr int kProcessPowerThrottling = 4;
constexpr ULONG kIgnoreTimerResolution = 0x4;

}  // namespace

HMODULE load_system_library(const wchar_t* dll) {
  wchar_t path[MAX_PATH];
  const UINT n = GetSystemDirectoryW(path, MAX_PATH);
  // The extra 1 is the backslash; ">=" keeps room for the terminator.
  if (n == 0 || n >= MAX_PATH || n + 1 + wcslen(dll) >= MAX_PATH) return nullptr;
  path[n] = L'\\';
  wcscpy(path + n + 1, dll);
  return LoadLibraryW(path);
}

void opt_out_of_timer_throttling() {
  using Fn = BOOL(WINAPI*)(HANDLE, int, LPVOID, DWORD);
  auto set_info = load<Fn>(L"kernel32.dll", "SetProcessInformation");
  if (!set_info) return;
  // The control mask selects the setting and the zero state mask turns it off, so timer requests
  // are honoured.
  PowerThrottlingState s{1, kIgnoreTimerResolution, 0};
  set_info(GetCurrentProcess(), kProcessPowerThrottling, &s, sizeof s);
}

}  // namespace sk::dynapi
