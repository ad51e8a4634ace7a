/*
 * Holds one process-wide switch, off at first and never turned off again, that gates the reading
 * of test environment variables. seamed_request_limit goes through test_seam, so it too has no
 * effect until the switch is on.
 */
#include "support/test_seams_win.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>

namespace sk {
namespace {

std::atomic<bool> g_enabled{false};

}  // namespace

void enable_test_seams_from_command_line() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return;
  for (int i = 1; i < count; ++i)
    if (kTestSeamsSwitch == args[i]) g_enabled = true;
  LocalFree(args);
}

void enable_test_seams() { g_enabled = true; }

bool test_seams_enabled() { return g_enabled; }

std::optional<std::wstring> test_seam(const wchar_t* name) {
  if (!g_enabled) return std::nullopt;
  wchar_t value[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
  // An empty variable counts as unset. A value that does not fit is refused whole, not cut.
  if (n == 0 || n >= MAX_PATH) return std::nullopt;
  return std::wstring(value, n);
}

uint32_t seamed_request_limit(uint32_t limit_ms) {
  const auto text = test_seam(L"SLATEKEEPER_REQUEST_LIMIT_MS");
  // At most nine digits keep the value below 2^32, so the loop cannot wrap.
  if (!text || text->empty() || text->size() > 9) return limit_ms;
  uint32_t value = 0;
  for (wchar_t c : *text) {
    if (c < L'0' || c > L'9') return limit_ms;
    value = value * 10 + static_cast<uint32_t>(c - L'0');
  }
  return value > 0 && value < limit_ms ? value : limit_ms;
}

}  // namespace sk
