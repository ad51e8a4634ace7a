// fuzz-links: sk_net
// Input: the first store's list page (UTF-8 HTML). Its rows become list rows, and a row's name becomes a
// file in the program directory only as a plain script file name.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "net/exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sk::net::Response response;
  response.ok = true;
  response.body.assign(reinterpret_cast<const char*>(data), size);
  const sk::net::ListOutcome out = sk::net::read_first_store_page(response);
  FUZZ_CHECK(out.rows.empty() || !out.message.has_value());
  for (size_t i = 0; i < out.rows.size(); ++i) {
    const sk::net::SharedScript& row = out.rows[i];
    FUZZ_CHECK(row.number == std::to_string(i + 1));
    const auto file = sk::net::script_file_name(row.name);
    if (!file) continue;
    FUZZ_CHECK(file->starts_with("zuroro_") && file->ends_with(".ini"));
    FUZZ_CHECK(file->find_first_of("\\/:*?\"<>|") == std::string::npos);
    FUZZ_CHECK(row.name.find("..") == std::string::npos);
    FUZZ_CHECK(file->size() <= sk::net::kMaxScriptNameBytes + 11);
  }
  // The page's bytes offered as a script: kept unchanged or refused with a message, never both.
  const sk::net::DownloadOutcome script = sk::net::read_first_store_script("x", response);
  FUZZ_CHECK(script.bytes.has_value() != script.message.has_value());
  if (script.bytes) FUZZ_CHECK(*script.bytes == response.body);
  return 0;
}
