// fuzz-links: sk_net
// Input: the service's answer to the update question (UTF-8 INI text). Whatever it holds, an upgrade
// is offered only over a protected channel with a newer version, an address and a digest, and the
// updater acts on nothing but the command line the launcher composed from it.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "net/service.h"
#include "net/update.h"

namespace {

bool is_hex_digest(std::string_view s) {
  if (s.size() != 32) return false;
  for (const char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const sk::net::UpdateInfo info = sk::net::parse_update_info(body);
  using Status = sk::net::UpdateInfo::Status;
  FUZZ_CHECK(info.status != Status::kOffline);  // only a missing base is offline
  if (info.status == Status::kRefused) FUZZ_CHECK(!info.error.empty());
  FUZZ_CHECK(info.md5.empty() || is_hex_digest(info.md5));

  const int version = 8970;
  // Learned over plain http from another host, an upgrade is never offered.
  FUZZ_CHECK(sk::net::decide_update(info, version, false).step != sk::net::UpdateDecision::Step::kAsk);
  const sk::net::UpdateDecision decision = sk::net::decide_update(info, version, true);
  if (decision.step != sk::net::UpdateDecision::Step::kAsk) return 0;
  FUZZ_CHECK(info.status == Status::kAvailable);
  FUZZ_CHECK(info.latest > version);
  FUZZ_CHECK(!info.url.empty() && !info.md5.empty());

  sk::net::UpdaterCommand command;
  command.savename = "SlateKeeper.exe";
  command.savepath = "C:\\Program Files\\SlateKeeper";
  command.md5 = info.md5;
  command.url = info.url;
  const std::string line = sk::net::compose_updater_command(command);
  const auto args = sk::net::parse_updater_command(line);
  // Whatever the address holds, the updater either refuses the line or acts on exactly what the
  // launcher composed: an address cannot smuggle in a program to run or another target file.
  if (!args || sk::net::updater_command_fault(*args) != nullptr) return 0;
  FUZZ_CHECK(args->savetype == command.savetype && args->savename == command.savename);
  FUZZ_CHECK(args->savepath == command.savepath && args->md5 == command.md5);
  FUZZ_CHECK(args->url == command.url && args->start == command.start && args->run.empty());
  return 0;
}
