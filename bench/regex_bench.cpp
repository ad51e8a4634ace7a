// Regular-expression search: the first cloud's list page at 1 MB, and one action line per call as
// playback parses each row.
#include "support/regex.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "timing.h"

namespace {

using bench::millis;

// The four groups capture link, name, author and time. Single dots stand where the page has quotes
// or a bracket, and [\s\S]*? crosses the line breaks between the cells of one row.
constexpr const char* kCloudRow =
    R"(ini_down.><a.href=.(.+?).>(.+?)</a></td>[\s\S]*?.+.+ini_author.>(.+?)</td>[\s\S]*?.+.+ini_time.>(.+?)</td>)";

// Appends whole rows until the page holds at least `bytes`, so it overshoots by part of a row plus
// the closing tags. `rows` is reset and ends as the number of rows written, which main compares
// with the hits.
std::string cloud_page(size_t bytes, int& rows) {
  std::string page = "<html><body class=\"zuroro_center\">\n<table>\n";
  rows = 0;
  while (page.size() < bytes) {
    const std::string n = std::to_string(++rows);
    page += "<tr>\n  <td class=\"ini_down\"><a href=\"/s/" + n + ".ini\">脚本" + n +
            "</a></td>\n  <td class=\"ini_size\">1KB</td>\n  <td class=\"ini_author\">user" + n +
            "</td>\n  <td class=\"ini_time\">2024-05-06 13:05:09</td>\n</tr>\n";
  }
  return page + "</table></body></html>\n";
}

}  // namespace

int main() {
  int rows = 0;
  const std::string page = cloud_page(1u << 20, rows);
  sk::regex::Search s;
  bool ok = false;
  const double page_ms = millis([&] { ok = s.run(kCloudRow, page, {false, false, true}); });
  std::printf("regex cloud page: %zu bytes, %d rows, %d hits (%s) in %.1f ms\n", page.size(), rows, s.count(),
              ok ? "ok" : "failed", page_ms);

  constexpr int kLines = 10000;
  int matched = 0;
  const double lines_ms = millis([&] {
    for (int i = 0; i < kLines; ++i) {
      sk::regex::Search line;
      // For i = 7 the text is "y-7,384:1000;", which must give exactly one match.
      if (line.run("(y|@y|s|j|j2)-(.+),(.+):(.+?);", "y-" + std::to_string(i) + ",384:1000;", {false, false, true}) &&
          line.count() == 1) {
        ++matched;
      }
    }
  });
  std::printf("regex action lines: %d of %d parsed, %.2f us each\n", matched, kLines, lines_ms * 1000 / kLines);
  // The exit status depends on the counts alone, never on the times.
  return ok && s.count() == rows && matched == kLines ? 0 : 1;
}
