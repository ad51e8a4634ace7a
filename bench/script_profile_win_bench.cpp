// A 100,000-row script file read two ways under Windows: our load (one read, one pass), and key by
// key through the system's profile functions (GetPrivateProfileStringA), as a program built on them
// reads it. Key by key costs too much to read every row, so an even sample of rows across the file
// (later sections cost the system more to find) is timed and the figure is extrapolated; the ratio
// of the two is the figure to watch.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "script/action_line.h"
#include "script/local_time_win.h"
#include "script/script_file.h"
#include "support/text.h"
#include "timing.h"

namespace {

using bench::millis;

std::string profile_string(const std::string& file, const std::string& section, const char* key) {
  std::vector<char> buf(10240);
  const DWORD n = GetPrivateProfileStringA(section.c_str(), key, "", buf.data(), static_cast<DWORD>(buf.size()),
                                           file.c_str());
  return std::string(buf.data(), n);
}

}  // namespace

int main() {
  constexpr int kRows = 100000;
  constexpr int kProfileRows = 2000;

  char temp[MAX_PATH + 1] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string dir = std::string(temp) + "sk_script_profile_bench";
  CreateDirectoryA(dir.c_str(), nullptr);
  const std::string name = "zuroro_bench.ini";
  const std::string file = dir + "\\" + name;

  std::vector<sk::script::Row> rows;
  rows.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    const int d = 100 + i % 900;
    rows.push_back({sk::script::format_action_line(i % 2 ? sk::script::Kind::Mouse : sk::script::Kind::MoveTo, i % 1920,
                                                   1 + i % 2, d),
                    std::to_string(d) + (i % 2 ? "毫秒后: 鼠标左键 > 单击" : "毫秒后: 鼠标移动 > 坐标")});
  }
  const sk::script::LocalTime now{{2024, 3, 5, 14, 20, 31}, true};

  sk::script::SaveResult saved;
  const double save_ms = millis([&] { saved = sk::script::save_script(dir, name, "基准脚本", "0", rows, now); });
  std::printf("script save: %d rows (%s) in %.1f ms\n", kRows, saved.saved ? "ok" : "failed", save_ms);

  sk::script::LoadedScript loaded;
  const double load_ms = millis([&] { loaded = sk::script::load_script(dir, name); });
  std::printf("script load: %zu rows (%s) in %.1f ms\n", loaded.rows.size(),
              loaded.rows == rows ? "same rows" : "ROWS DIFFER", load_ms);

  // The system reads the same keys: round, then task and task_des of every 50th row.
  constexpr int kStep = kRows / kProfileRows;
  int same = 0;
  const double profile_ms = millis([&] {
    profile_string(file, "config", "round");
    for (int i = 1; i <= kRows; i += kStep) {
      const std::string section = std::to_string(i);
      const sk::script::Row& want = rows[static_cast<size_t>(i - 1)];
      same += sk::gbk_to_utf8(profile_string(file, section, "task")) == want.action &&
              sk::gbk_to_utf8(profile_string(file, section, "task_des")) == want.description;
    }
  });
  const double extrapolated_ms = profile_ms * kRows / kProfileRows;
  std::printf("profile functions: %d of %d rows (every %dth) key by key, %d/%d same values, in %.1f ms = "
              "%.3f ms a key; all rows extrapolated: %.0f ms\n",
              kProfileRows, kRows, kStep, same, kProfileRows, profile_ms, profile_ms / (2.0 * kProfileRows + 1),
              extrapolated_ms);
  std::printf("ratio profile functions / our load: %.0f x\n", load_ms > 0 ? extrapolated_ms / load_ms : 0.0);

  const sk::script::LocalTime clock = sk::script::current_local_time();
  std::printf("local clock for script names: %s, %s (%d-hour locale)\n", sk::script::build_time_text(clock).c_str(),
              sk::script::default_script_name(clock).c_str(), clock.hours_24 ? 24 : 12);

  DeleteFileA(file.c_str());
  RemoveDirectoryA(dir.c_str());
  return 0;
}
