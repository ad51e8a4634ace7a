// fuzz-links: sk_support
// Input: a path, a line feed, then the JSON text (no line feed: all JSON, root path).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "support/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t nl = in.find('\n');
  const std::string_view path = nl == std::string_view::npos ? std::string_view() : in.substr(0, nl);
  const std::string_view text = nl == std::string_view::npos ? in : in.substr(nl + 1);

  sk::json::Document doc;
  const bool parsed = doc.parse(text);
  FUZZ_CHECK(parsed == !doc.empty());
  FUZZ_CHECK(parsed == doc.exists(""));

  for (const std::string_view p : {path, std::string_view()}) {
    const bool exists = doc.exists(p);
    const std::string whole = doc.text(p);
    const int n = doc.count(p);
    FUZZ_CHECK(n >= 0);
    FUZZ_CHECK(exists || (whole.empty() && n == 0));
    for (const int i : {-1, 0, n / 2, n - 1, n}) {
      const sk::json::Document e = doc.element(p, i);
      if (i < 0 || i >= n) {
        FUZZ_CHECK(e.empty());
        continue;
      }
      // The element reads the same as its path from the parent, and an array's text joins them.
      const std::string at = std::string(p) + "[" + std::to_string(i) + "]";
      FUZZ_CHECK(e.exists("") == doc.exists(at));
      FUZZ_CHECK(e.text("") == doc.text(at));
      FUZZ_CHECK(e.count("") == doc.count(at));
      FUZZ_CHECK(whole.find(e.text("")) != std::string::npos);
    }
  }
  return 0;
}
