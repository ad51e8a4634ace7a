// fuzz-links: sk_support
// Input: one byte of options (bit 0 case-sensitive, bit 1 multi-line, bit 2 global), the pattern up
// to the first line feed, then the text. Sizes are capped so that a pattern with exponential
// backtracking stays a slow input rather than a timeout: the engine's limits are not under test.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "support/regex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const sk::regex::Options options{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0};
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t nl = std::min(in.find('\n'), in.size());
  const std::string_view pattern = in.substr(0, std::min<size_t>(nl, 128));
  const std::string_view text = nl < in.size() ? in.substr(nl + 1, 512) : std::string_view();

  sk::regex::Search s;
  const bool ran = s.run(pattern, text, options);
  const int hits = s.count();
  FUZZ_CHECK(ran || hits == 0);
  FUZZ_CHECK(options.global || hits <= 1);
  // Hits come from the text, in order and without overlapping.
  size_t from = 0;
  size_t covered = 0;
  for (int h = 1; h <= hits; ++h) {
    const std::string whole = s.group(h, 0);
    covered += whole.size();
    const size_t at = text.find(whole, from);
    FUZZ_CHECK(at != std::string_view::npos);
    if (!whole.empty()) from = at + whole.size();
    for (int g = 1; g <= 10; ++g) FUZZ_CHECK(text.find(s.group(h, g)) != std::string_view::npos);
  }
  FUZZ_CHECK(covered <= text.size());
  FUZZ_CHECK(s.group(hits + 1, 0).empty());

  // The first hit does not depend on whether the search goes on. (A search that goes on may still
  // fail where the first hit did not: a later hit can run into the engine's limits.)
  sk::regex::Options other = options;
  other.global = !options.global;
  sk::regex::Search s2;
  const bool ran2 = s2.run(pattern, text, other);
  const sk::regex::Search& single = options.global ? s2 : s;
  const sk::regex::Search& all = options.global ? s : s2;
  const bool single_ran = options.global ? ran2 : ran;
  const bool all_ran = options.global ? ran : ran2;
  FUZZ_CHECK(!all_ran || single_ran);
  if (single_ran && all_ran) {
    FUZZ_CHECK(single.count() == std::min(all.count(), 1));
    for (int g = 0; g <= 10; ++g) FUZZ_CHECK(single.group(1, g) == all.group(1, g));
  }
  return 0;
}
