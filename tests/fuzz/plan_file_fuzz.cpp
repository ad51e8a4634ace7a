// fuzz-links: sk_schedule
// Input: a plan file's bytes (GBK). Every "[" makes at most one row, and plans written back from what
// was read (values the store can hold) read back the same.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "schedule/plans.h"

namespace {

// What a plan value can hold when it was typed: no brackets or line breaks, no blanks around it.
std::string typed(std::string_view v) {
  std::string out;
  for (const char c : v)
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' || c == '_' ||
        c == '.' || c == ' ')
      out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.substr(std::min(out.find_first_not_of(' '), out.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<sk::schedule::Plan> plans = sk::schedule::plans_from_bytes(bytes);
  FUZZ_CHECK(plans.size() <= static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '[')));

  std::vector<sk::schedule::Plan> clean;
  for (const auto& p : plans) clean.push_back({typed(p.time), typed(p.script)});
  const sk::DateTime now{2024, 3, 5, 14, 20, 31};
  const std::string file = sk::schedule::plan_file_bytes(clean, now);
  FUZZ_CHECK(sk::schedule::plans_from_bytes(file) == clean);
  return 0;
}
