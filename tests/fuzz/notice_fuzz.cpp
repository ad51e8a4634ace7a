// fuzz-links: sk_net
// Input: a notice file's body as the service sends it (UTF-8). The start-up reads it as the local copy
// and then as values and extension offers; nothing in it may reach a file name that leaves the
// extension directory.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "net/notices.h"
#include "support/ini.h"

namespace {

constexpr std::string_view kKey = "24680";  // the test service's key, so the seeds hold real scrambled values

bool contains_no_case(std::string_view text, std::string_view word) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    size_t j = 0;
    while (j < word.size() && lower(text[i + j]) == word[j]) ++j;
    if (j == word.size()) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> copy = sk::net::notice_copy(body);
  if (!copy) return 0;
  FUZZ_CHECK(contains_no_case(*copy, "[shuangling]"));

  const sk::ini::Document doc{*copy};
  const sk::net::Notices notices = sk::net::read_notices(doc, kKey);
  for (const std::string* v : {&notices.tj, &notices.muisc, &notices.rivo_share, &notices.rivo_dir, &notices.rivo_ak})
    FUZZ_CHECK(v->find('\0') == std::string::npos);  // unscrambled text ends at its first zero

  for (const sk::net::ExtensionOffer& offer : sk::net::extension_offers(*copy)) {
    for (const std::string* part : {&offer.type, &offer.name, &offer.address, &offer.mode})
      FUZZ_CHECK(part->find('\n') == std::string::npos);  // an offer is one line
    const std::string address = sk::net::unscramble(offer.address, kKey);
    FUZZ_CHECK(address.find('\0') == std::string::npos);
    if (sk::net::is_safe_file_name(offer.name)) {
      FUZZ_CHECK(offer.name.find_first_of("\\/:*?\"<>|") == std::string::npos);
      FUZZ_CHECK(offer.name != "." && offer.name != "..");
      FUZZ_CHECK(!offer.name.empty() && offer.name.back() != '.' && offer.name.back() != ' ');
    }
  }
  return 0;
}
