// fuzz-links: sk_net
// Input: a selector byte, then the second store's JSON answer: a directory listing (0), a file (1), an
// upload's answer (2) or a deletion's (3). Every answer is read without trusting its shape, and the
// access token never reaches a message.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "net/exchange.h"

namespace {

constexpr std::string_view kToken = "Tk9qZ7sWm2";

void check_clean(const std::string& text) { FUZZ_CHECK(text.find(kToken) == std::string::npos); }
void check_clean(const std::optional<sk::Message>& m) {
  if (m) check_clean(m->text), check_clean(m->title);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  sk::net::Response response;
  response.ok = true;
  response.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  response.raw_headers = "HTTP/1.1 200 OK\r\nContent-Type: application/json";
  switch (data[0] % 4) {
    case 0: {
      sk::net::StampClock clock;
      clock.hours_24 = data[0] & 4;
      clock.to_local = [](int64_t seconds) -> std::optional<sk::DateTime> {
        if (seconds < -11644473600LL || seconds > 253402300799LL) return std::nullopt;
        return sk::from_seconds(seconds + 8 * 3600);
      };
      const sk::net::ListOutcome out = sk::net::read_listing(response, clock, kToken);
      check_clean(out.message);
      FUZZ_CHECK(out.rows.empty() || !out.message.has_value());
      for (const sk::net::SharedScript& row : out.rows) FUZZ_CHECK(row.time.size() < 64);
      break;
    }
    case 1: {
      const sk::net::DownloadOutcome out = sk::net::read_store_file(response, kToken);
      check_clean(out.message);
      FUZZ_CHECK(!(out.bytes.has_value() && out.message.has_value()));
      break;
    }
    default: {
      const auto change = data[0] % 4 == 2 ? sk::net::Change::kUpload : sk::net::Change::kDelete;
      const sk::Message m = sk::net::change_result(change, response, kToken);
      check_clean(m.text);
      check_clean(m.title);
      FUZZ_CHECK(!m.text.empty());
    }
  }
  return 0;
}
