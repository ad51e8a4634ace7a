// Start-up time to the main window shown, and the idle working set, of SlateKeeper.exe (path given as
// the first argument). Each run uses a fresh program directory. Prints figures; asserts nothing.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Found {
  DWORD pid;
  HWND hwnd;
};

BOOL CALLBACK find_main(HWND h, LPARAM lp) {
  auto* f = reinterpret_cast<Found*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  wchar_t cls[64];
  if (pid == f->pid && IsWindowVisible(h) && GetClassNameW(h, cls, 64) &&
      std::wstring(cls) == L"Raduvoruza_RavAvu_rure") {
    f->hwnd = h;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: startup_win_bench <SlateKeeper.exe> [runs]\n");
    return 2;
  }
  const std::filesystem::path exe = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<double> startup_ms;
  std::vector<double> working_set_mb;
  for (int i = 0; i < runs; ++i) {
    auto dir = std::filesystem::temp_directory_path() / ("sk-bench-" + std::to_string(GetCurrentProcessId()) +
                                                         "-" + std::to_string(i));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(exe, dir / "SlateKeeper.exe", std::filesystem::copy_options::overwrite_existing);
    std::wstring cmd = L"\"" + (dir / "SlateKeeper.exe").wstring() + L"\"";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    auto t0 = std::chrono::steady_clock::now();
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) {
      std::fprintf(stderr, "cannot start %ls\n", cmd.c_str());
      return 1;
    }
    Found f{pi.dwProcessId, nullptr};
    while (!f.hwnd && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
      EnumWindows(find_main, reinterpret_cast<LPARAM>(&f));
      if (!f.hwnd) Sleep(1);
    }
    auto t1 = std::chrono::steady_clock::now();
    if (f.hwnd) {
      startup_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      std::this_thread::sleep_for(std::chrono::seconds(2));  // idle
      PROCESS_MEMORY_COUNTERS pmc{sizeof pmc};
      if (GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc))
        working_set_mb.push_back(static_cast<double>(pmc.WorkingSetSize) / (1024.0 * 1024.0));
      PostMessageW(f.hwnd, WM_CLOSE, 0, 0);
    }
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("startup to main window shown: median %.1f ms over %zu runs (min %.1f, max %.1f)\n",
              median(startup_ms), startup_ms.size(),
              startup_ms.empty() ? 0.0 : *std::min_element(startup_ms.begin(), startup_ms.end()),
              startup_ms.empty() ? 0.0 : *std::max_element(startup_ms.begin(), startup_ms.end()));
  std::printf("idle working set: median %.1f MiB\n", median(working_set_mb));
  return 0;
}
