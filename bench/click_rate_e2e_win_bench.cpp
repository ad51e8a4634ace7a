// Auto-clicker rate on the real exe, counted by the target program's own timestamps: clicks per second
// and the interval error (median, p99) at intervals of 1, 5, 10 and 100 ms, normal backend, mouse
// mode. Prints figures; asserts nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "driver.h"

using namespace e2e;

namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void measure(int interval_ms, int run_ms) {
  ProgramDir dir;
  Target target = Target::start(dir, {kBesideApp});
  dir.write("sl.ini", "[config]\r\nmouse_type=1\r\n[click]\r\ntype=1\r\ntimer=" + std::to_string(interval_ms) + "\r\n");
  App app = App::start(dir);
  xdo::move(kBesideAppCentre);
  target.activate();
  xdo::key("Pause");
  Sleep(static_cast<DWORD>(run_ms));
  xdo::key("Pause");
  wait_until([&] { return !app.control("选择框_进频").checked(); }, 3000ms);
  Sleep(200);
  std::vector<long long> t;
  for (const auto& e : only(target.events(), {"ldown", "ldbl"})) t.push_back(e.t_us);
  if (t.size() < 3) {
    std::printf("  interval %3d ms: only %zu clicks\n", interval_ms, t.size());
    return;
  }
  // The middle of the run only: xdotool's own start and stop take a while.
  const size_t skip = t.size() / 10;
  std::vector<double> err, gaps;
  for (size_t i = skip + 1; i < t.size() - skip; ++i) {
    const double gap = static_cast<double>(t[i] - t[i - 1]) / 1000.0;
    gaps.push_back(gap);
    err.push_back(std::abs(gap - interval_ms));
  }
  const double span_s = static_cast<double>(t[t.size() - 1 - skip] - t[skip]) / 1e6;
  std::printf("  interval %3d ms: %6.1f clicks/s, gap median %.3f ms, error median %.3f ms, p99 %.3f ms (%zu clicks)\n",
              interval_ms, static_cast<double>(t.size() - 1 - 2 * skip) / span_s, percentile(gaps, 0.5),
              percentile(err, 0.5), percentile(err, 0.99), t.size());
}

}  // namespace

int main() {
  std::printf("auto-clicker, normal backend, mouse mode:\n");
  for (int interval : {1, 5, 10, 100}) {
    try {
      measure(interval, interval == 100 ? 5000 : 3000);
    } catch (const std::exception& e) {
      std::printf("  interval %3d ms failed: %s\n", interval, e.what());
    }
  }
  return 0;
}
