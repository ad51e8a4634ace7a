// The action list's undo history at 100,000 and 1,000,000 rows: the time to clear the list through
// the history and to undo that, the bytes the history then holds, and a splice inside the list.
#include <cstdio>
#include <string>
#include <vector>

#include "editor/history.h"
#include "script/action_line.h"
#include "timing.h"

namespace {

using bench::millis;
using sk::editor::History;
using sk::script::Row;

std::vector<Row> make_rows(int n) {
  std::vector<Row> rows;
  rows.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int d = 100 + i % 900;
    rows.push_back({sk::script::format_action_line(sk::script::Kind::MoveTo, i % 1920, i % 1080, d),
                    std::to_string(d) + "毫秒后: 鼠标移动 > " + std::to_string(i % 1920) + "," +
                        std::to_string(i % 1080)});
  }
  return rows;
}

void run(int n) {
  std::vector<Row> rows = make_rows(n);
  History history;
  const double clear_ms = millis([&] { history.apply(rows, 0, rows.size(), {}, {}, {}); });
  const size_t held = history.bytes();
  const double undo_ms = millis([&] { history.undo(rows); });
  std::printf("history %7d rows: clear %.3f ms, undo %.3f ms, %zu bytes held (%zu rows back) [%s]\n", n, clear_ms,
              undo_ms, held, rows.size(), bench::kFlavour);

  // Every row but the first: the splice does not cover the whole list, so rows are moved one by one.
  const double tail_ms = millis([&] { history.apply(rows, 1, rows.size() - 1, {}, {}, {}); });
  const size_t tail_held = history.bytes();
  const double tail_undo_ms = millis([&] { history.undo(rows); });
  std::printf("history %7d rows: delete all but the first %.3f ms, undo %.3f ms, %zu bytes held (%zu rows back)\n",
              n, tail_ms, tail_undo_ms, tail_held, rows.size());
}

}  // namespace

int main() {
  run(100'000);
  run(1'000'000);
  return 0;
}
