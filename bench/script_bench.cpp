// Script files at 100,000 rows: the time to save the action list and to load it back.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "script/action_line.h"
#include "script/script_file.h"
#include "timing.h"

namespace {

using bench::kFlavour;
using bench::millis;

// Rows of the kinds the recorder and the editors write, with their Chinese descriptions.
std::vector<sk::script::Row> make_rows(int n) {
  // Row i depends on i alone, so two calls with the same n give equal lists.
  std::vector<sk::script::Row> rows;
  rows.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The delay stays within 100 to 999: i = 950 gives 100 + 50 = 150.
    const int d = 100 + i % 900;
    const std::string ds = std::to_string(d);
    // The four kinds take turns, so 100,000 rows hold 25,000 of each; the default case is i % 4 ==
    // 3.
    switch (i % 4) {
      case 0:
        rows.push_back({sk::script::format_action_line(sk::script::Kind::MoveTo, i % 1920, i % 1080, d),
                        ds + "毫秒后: 鼠标移动 > " + std::to_string(i % 1920) + "," + std::to_string(i % 1080)});
        break;
      case 1:
        rows.push_back({sk::script::format_action_line(sk::script::Kind::Mouse, 1, 1, d), ds + "毫秒后: 鼠标左键 > 单击"});
        break;
      case 2:
        rows.push_back({sk::script::format_action_line(sk::script::Kind::Key, 13, 0, d), ds + "毫秒后: 按键回车键 > 敲击一次"});
        break;
      default:
        rows.push_back({sk::script::format_action_line(sk::script::Kind::Combo, 17, 65, d), ds + "毫秒后: 组合键Ctrl键+A键"});
    }
  }
  return rows;
}

}  // namespace

int main() {
  constexpr int kRows = 100000;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "sk_script_bench";
  // An existing directory is no error here, so one left by an interrupted run is reused.
  fs::create_directories(dir);
  const std::vector<sk::script::Row> rows = make_rows(kRows);
  // A fixed time, so that each run hands save_script the same input.
  const sk::script::LocalTime now{{2024, 3, 5, 14, 20, 31}, true};

  sk::script::SaveResult saved;
  const double save_ms = millis([&] {
    saved = sk::script::save_script(dir, "zuroro_bench.ini", "基准脚本\r\n十万行", "0", rows, now);
  });
  // With an error code, file_size does not throw when the file is missing; it returns the largest
  // uintmax_t, printed beside the save's own result.
  std::error_code ec;
  const auto bytes = fs::file_size(dir / "zuroro_bench.ini", ec);
  std::printf("script save: %d rows, %ju bytes (%s) in %.1f ms [%s]\n", kRows, static_cast<uintmax_t>(bytes),
              saved.saved ? "ok" : "failed", save_ms, kFlavour);

  sk::script::LoadedScript loaded;
  // Only the load is timed. The comparison with the rows saved happens afterwards, while printing,
  // and a difference changes the text but not the exit status.
  const double load_ms = millis([&] { loaded = sk::script::load_script(dir, "zuroro_bench.ini"); });
  std::printf("script load: %zu rows (%s) in %.1f ms\n", loaded.rows.size(),
              loaded.rows == rows ? "same rows" : "ROWS DIFFER", load_ms);

  std::string description;
  const double description_ms = millis([&] { description = sk::script::read_description(dir, "zuroro_bench.ini"); });
  std::printf("script read description: %zu bytes in %.1f ms\n", description.size(), description_ms);

  // Must come after the last read, since it deletes the script with its directory. The error code
  // keeps a failed removal from throwing.
  fs::remove_all(dir, ec);
  return 0;
}
