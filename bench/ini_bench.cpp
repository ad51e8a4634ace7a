// Writing many INI keys: one set() a key against set_all() in one pass, and saving plan files of
// 1,000 to 100,000 plans. Figures only; the growth per tenfold tells linear from quadratic.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "schedule/plans.h"
#include "support/ini.h"
#include "timing.h"

namespace {

using bench::kFlavour;
using bench::millis;

// Two keys a section, as the plan file has them.
struct Keys {
  std::vector<std::string> sections;
  std::vector<sk::ini::Entry> entries;
  explicit Keys(int sections_wanted) {
    sections.reserve(static_cast<size_t>(sections_wanted));  // the entries view these strings
    for (int i = 1; i <= sections_wanted; ++i) {
      const std::string& s = sections.emplace_back(std::to_string(i));
      entries.push_back({s, "plan_time", "06:30:00"});
      entries.push_back({s, "plan_ini", "zuroro_每日签到.ini"});
    }
  }
};

}  // namespace

int main() {
  std::printf("INI keys written into an empty document (%s)\n", kFlavour);
  std::printf("%10s %14s %14s\n", "keys", "set() each ms", "set_all() ms");
  for (int sections : {250, 500, 1000, 5000, 50000}) {
    const Keys keys(sections);
    double each = -1;
    if (sections <= 1000) {  // quadratic: larger counts take minutes
      each = millis([&] {
        sk::ini::Document d;
        for (const auto& e : keys.entries) d.set(e.section, e.key, e.value);
      });
    }
    const double batch = millis([&] {
      sk::ini::Document d;
      d.set_all(keys.entries);
    });
    if (each < 0) std::printf("%10zu %14s %14.1f\n", keys.entries.size(), "-", batch);
    else std::printf("%10zu %14.1f %14.1f\n", keys.entries.size(), each, batch);
  }

  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "sk_ini_bench";
  fs::create_directories(dir);
  std::printf("\nrirazo.ini saved (%s)\n%10s %10s\n", kFlavour, "plans", "ms");
  for (int n : {1000, 3000, 10000, 100000}) {
    const std::vector<sk::schedule::Plan> plans(static_cast<size_t>(n), {"06:30:00", "zuroro_每日签到.ini"});
    sk::schedule::SaveResult r;
    const double ms = millis([&] { r = sk::schedule::save_plans(dir / "rirazo.ini", plans, {2024, 3, 5, 14, 20, 31}); });
    std::printf("%10d %10.1f%s\n", n, ms, r.saved ? "" : "  (not saved)");
  }
  fs::remove_all(dir);
  return 0;
}
