/*
 * Gathers named counter readings in a fixed array and dumps them as text once. Marks taken after
 * write_out has run are stored but no longer written.
 */
#include "support/startup_trace_win.h"

#include <windows.h>

#include <array>
#include <cstdio>

#include "support/test_seams_win.h"

namespace sk::startup_trace {
namespace {

struct Mark {
  const char* name;
  LONGLONG at;
};
// Only the UI thread marks, and only during start-up: no lock, no allocation.
std::array<Mark, 64> g_marks;
size_t g_count = 0;
bool g_written = false;

}  // namespace

void mark(const char* name) {
  if (g_count >= g_marks.size()) return;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  g_marks[g_count++] = {name, now.QuadPart};
}

void write_out() {
  if (g_written) return;
  // Set before the seam and the file are tried, so a call that finds no seam or cannot open the
  // file also uses up the single attempt.
  g_written = true;
  const auto file = test_seam(L"SLATEKEEPER_STARTUP_TRACE");
  if (!file) return;
  FILE* out = _wfopen(file->c_str(), L"wb");
  if (!out) return;
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  for (size_t i = 0; i < g_count; ++i)
    std::fprintf(out, "%lld %lld %s\n", static_cast<long long>(g_marks[i].at), static_cast<long long>(freq.QuadPart),
                 g_marks[i].name);
  std::fclose(out);
}

}  // namespace sk::startup_trace
