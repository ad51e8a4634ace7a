// fuzz-links: sk_support
// Input: a section name, a line feed, a key name, a line feed, then the file's bytes (GBK).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "support/ini.h"

namespace {

// Letters and digits of a name, so that the round trip below cannot be broken by the name itself.
std::string plain(std::string_view name, const char* otherwise) {
  std::string out;
  for (const char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
  }
  return out.empty() ? otherwise : out;
}

std::string_view next_line(std::string_view& in) {
  const size_t nl = in.find('\n');
  const std::string_view line = in.substr(0, nl);
  in.remove_prefix(nl == std::string_view::npos ? in.size() : nl + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::string_view section = next_line(in);
  const std::string_view key = next_line(in);

  sk::ini::Document doc{std::string(in)};
  const std::string value = doc.get(section, key, "\x01");
  FUZZ_CHECK(value.size() <= 3 * sk::ini::kMaxValueBytes);  // GBK bytes become at most 3 UTF-8 bytes
  FUZZ_CHECK(value.find('\n') == std::string::npos);

  // A key written is read back, whatever the file held before.
  const std::string s = plain(section, "s");
  const std::string k = plain(key, "k");
  doc.set(s, k, "v1");
  FUZZ_CHECK(doc.get(s, k, "") == "v1");
  doc.set(s, k, "");
  FUZZ_CHECK(doc.get(s, k, "\x01").empty());
  doc.erase(s, k);
  return 0;
}
