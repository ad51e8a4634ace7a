// Start-up of SlateKeeper.exe (first argument) against a bare window of our own (startup_bare_win.exe
// beside this benchmark), started alternately in one run: time from CreateProcess to the first visible
// top-level window, the working set 2 s later and the CPU used over the next 2 s of idling, medians of
// each. The program records QueryPerformanceCounter marks through its creation sequence and writes them
// to the file this benchmark names in the test seam SLATEKEEPER_STARTUP_TRACE; the trace printed is the
// median time of each mark from the launch. A last series starts the program with a large script
// selected, shows the programming page as soon as the window is up (as a click on its button) and
// times the rows reaching the action list. Prints figures; asserts nothing.
//
//   startup_win_bench <SlateKeeper.exe> [runs = 7] [script rows = 100000]
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program_values.h"
#include "support/test_seams_win.h"
#include "ui/controls.h"

namespace fs = std::filesystem;

namespace {

double now_ms() {
  LARGE_INTEGER c, f;
  QueryPerformanceCounter(&c);
  QueryPerformanceFrequency(&f);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

struct Found {
  DWORD pid;
  std::wstring cls;
  HWND hwnd = nullptr;
};

BOOL CALLBACK find_visible(HWND h, LPARAM lp) {
  auto* f = reinterpret_cast<Found*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  wchar_t cls[64];
  if (pid == f->pid && IsWindowVisible(h) && GetClassNameW(h, cls, 64) && f->cls == cls) {
    f->hwnd = h;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK find_action_list(HWND h, LPARAM lp) {
  if (GetDlgCtrlID(h) != IDC_ACTION_LIST) return TRUE;
  *reinterpret_cast<HWND*>(lp) = h;
  return FALSE;
}

struct Run {
  bool ok = false;
  double shown_ms = 0;      // launch to the first visible window
  double rows_ms = -1;      // launch to the script's rows in the action list
  double working_set_mb = 0;
  double idle_cpu_ms = 0;
  std::vector<std::pair<std::string, double>> marks;  // from the launch
};

double cpu_ms(HANDLE process) {
  FILETIME c, e, k, u;
  if (!GetProcessTimes(process, &c, &e, &k, &u)) return 0;
  auto v = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return static_cast<double>(v(k) + v(u)) / 10000.0;
}

// Starts `exe` in `dir`, waits for its window of class `cls`, then (when rows > 0) for that many rows in
// the action list, measures its working set and idle CPU, and closes it.
Run launch(const fs::path& exe, const fs::path& dir, const std::wstring& cls, bool traced, long rows) {
  Run run;
  const fs::path trace = dir / "startup-trace.txt";
  std::error_code ec;
  fs::remove(trace, ec);
  std::wstring cmd = L"\"" + exe.wstring() + L"\"";
  if (traced) cmd += L" " + std::wstring(sk::kTestSeamsSwitch);
  SetEnvironmentVariableW(L"SLATEKEEPER_STARTUP_TRACE", traced ? trace.c_str() : nullptr);
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  const double t0 = now_ms();
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) {
    std::fprintf(stderr, "cannot start %ls\n", cmd.c_str());
    return run;
  }
  Found f{pi.dwProcessId, cls};
  while (!f.hwnd && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
    EnumWindows(find_visible, reinterpret_cast<LPARAM>(&f));
    if (!f.hwnd) Sleep(1);
  }
  const double shown = now_ms();
  if (f.hwnd) {
    run.ok = true;
    run.shown_ms = shown - t0;
    if (rows > 0) {
      // The rows show on the programming page, made when first shown: the user's click on its button.
      PostMessageW(f.hwnd, WM_COMMAND, MAKEWPARAM(IDC_BTN_DO_CODE, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(f.hwnd, IDC_BTN_DO_CODE)));
      while (now_ms() - t0 < 120000) {
        HWND list = nullptr;
        EnumChildWindows(f.hwnd, find_action_list, reinterpret_cast<LPARAM>(&list));
        DWORD_PTR count = 0;
        if (list && SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 5000, &count) &&
            static_cast<long>(count) >= rows) {
          run.rows_ms = now_ms() - t0;
          break;
        }
        Sleep(1);
      }
    }
    const double settle = shown + 2000 - now_ms();
    if (settle > 0) Sleep(static_cast<DWORD>(settle));
    PROCESS_MEMORY_COUNTERS pmc{sizeof pmc};
    if (GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc))
      run.working_set_mb = static_cast<double>(pmc.WorkingSetSize) / (1024.0 * 1024.0);
    const double cpu0 = cpu_ms(pi.hProcess);
    Sleep(2000);
    run.idle_cpu_ms = cpu_ms(pi.hProcess) - cpu0;
    PostMessageW(f.hwnd, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long long at = 0, freq = 0;
    std::string name;
    if (!(fields >> at >> freq) || freq <= 0) continue;
    std::getline(fields >> std::ws, name);
    run.marks.emplace_back(name, static_cast<double>(at) * 1000.0 / static_cast<double>(freq) - t0);
  }
  return run;
}

// A script of `rows` mouse moves, in the program's script format (GBK, CR LF; these rows are ASCII).
void write_script(const fs::path& file, long rows) {
  std::string text = "[config]\r\nround=1\r\n";
  text.reserve(static_cast<size_t>(rows) * 48);
  for (long i = 1; i <= rows; ++i) {
    const std::string n = std::to_string(i);
    text += "[" + n + "]\r\ntask=y-" + std::to_string(i % 800) + "," + std::to_string(i % 600) + ":10;\r\ntask_des=row " +
            n + "\r\n";
  }
  std::ofstream(file, std::ios::binary) << text;
}

void print_series(const char* what, const std::vector<Run>& runs) {
  std::vector<double> shown, ws, cpu;
  for (const Run& r : runs) {
    shown.push_back(r.shown_ms);
    ws.push_back(r.working_set_mb);
    cpu.push_back(r.idle_cpu_ms);
  }
  std::printf("%-12s shown: median %7.1f ms (min %.1f, max %.1f, %zu runs)  working set 2 s after: %.1f MiB  "
              "CPU over 2 s idle: %.0f ms\n",
              what, median(shown), shown.empty() ? 0 : *std::min_element(shown.begin(), shown.end()),
              shown.empty() ? 0 : *std::max_element(shown.begin(), shown.end()), runs.size(), median(ws),
              median(cpu));
}

void print_trace(const std::vector<Run>& runs) {
  // Marks in the order the program took them; the median time of each from the launch.
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> at;
  for (const Run& r : runs)
    for (const auto& [name, ms] : r.marks) {
      if (!at.count(name)) order.push_back(name);
      at[name].push_back(ms);
    }
  if (order.empty()) {
    std::printf("no trace (the program wrote no marks)\n");
    return;
  }
  std::printf("start-up trace, median ms from CreateProcess (step = since the mark before):\n");
  double before = 0;
  for (const std::string& name : order) {
    const double m = median(at[name]);
    std::printf("  %8.1f  %+7.1f  %s\n", m, m - before, name.c_str());
    before = m;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: startup_win_bench <SlateKeeper.exe> [runs] [script rows]\n");
    return 2;
  }
  const fs::path exe = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const long rows = argc > 3 ? std::atol(argv[3]) : 100000;
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const fs::path bare = fs::path(self).parent_path() / "startup_bare_win.exe";
  const std::wstring product_class = fs::path(sk::kMainWindowClass).wstring();

  const fs::path root = fs::temp_directory_path() / ("sk-startup-bench-" + std::to_string(GetCurrentProcessId()));
  const fs::path plain = root / "plain", scripted = root / "script";
  fs::create_directories(plain);
  fs::create_directories(scripted);
  fs::copy_file(exe, plain / "SlateKeeper.exe", fs::copy_options::overwrite_existing);
  fs::copy_file(exe, scripted / "SlateKeeper.exe", fs::copy_options::overwrite_existing);

  // A first start in a fresh directory writes its files; the series measure the daily start after it.
  const Run first = launch(plain / "SlateKeeper.exe", plain, product_class, true, 0);
  std::printf("first start in a fresh directory: shown %.1f ms\n", first.shown_ms);
  launch(bare, root, L"SlateKeeperBareWindow", false, 0);

  std::vector<Run> product, yardstick;
  for (int i = 0; i < runs; ++i) {
    Run p = launch(plain / "SlateKeeper.exe", plain, product_class, true, 0);
    Run b = launch(bare, root, L"SlateKeeperBareWindow", false, 0);
    if (p.ok) product.push_back(std::move(p));
    if (b.ok) yardstick.push_back(std::move(b));
  }
  print_series("SlateKeeper", product);
  print_series("bare window", yardstick);
  auto shown = [](const std::vector<Run>& v) {
    std::vector<double> out;
    for (const Run& r : v) out.push_back(r.shown_ms);
    return median(out);
  };
  auto ws = [](const std::vector<Run>& v) {
    std::vector<double> out;
    for (const Run& r : v) out.push_back(r.working_set_mb);
    return median(out);
  };
  const double p = shown(product), b = shown(yardstick);
  std::printf("own start-up: %.1f ms (ratio %.2f)  working set over bare: %+.1f MiB\n", p - b, b > 0 ? p / b : 0.0,
              ws(product) - ws(yardstick));
  print_trace(product);

  if (rows > 0) {
    write_script(scripted / "zuroro_bench.ini", rows);
    launch(scripted / "SlateKeeper.exe", scripted, product_class, true, rows);  // its files written
    std::vector<Run> big;
    for (int i = 0; i < std::max(3, runs / 2); ++i) {
      Run r = launch(scripted / "SlateKeeper.exe", scripted, product_class, true, rows);
      if (r.ok) big.push_back(std::move(r));
    }
    std::vector<double> to_rows;
    for (const Run& r : big)
      if (r.rows_ms >= 0) to_rows.push_back(r.rows_ms);
    char label[64];
    std::snprintf(label, sizeof label, "%ld rows", rows);
    print_series(label, big);
    std::printf("%ld-row script selected at start: rows in the action list %.1f ms after launch (%zu of %zu runs)\n",
                rows, median(to_rows), to_rows.size(), big.size());
    print_trace(big);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
