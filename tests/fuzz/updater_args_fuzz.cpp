// fuzz-links: sk_net
// Input: a whole process command line as our updater receives it. A line the updater goes ahead with
// names a plain file, a digest or none, a download it may make and nothing to run; composing its values
// again reads back the same values.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "net/update.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto args = sk::net::parse_updater_command(text);
  if (!args) return 0;
  for (const std::string_view v : {args->savetype, args->savename, args->savepath, args->md5, args->url, args->start, args->run})
    FUZZ_CHECK(v.data() >= text.data() && v.data() + v.size() <= text.data() + text.size());  // views into the line
  if (sk::net::updater_command_fault(*args) != nullptr) return 0;

  FUZZ_CHECK(args->savetype == "update" && args->run.empty());
  FUZZ_CHECK(!args->savename.empty() && args->savename.find_first_of("\\/:") == std::string_view::npos);
  FUZZ_CHECK(args->savename != "." && args->savename != "..");
  FUZZ_CHECK(args->md5.empty() || args->md5.size() == 32);
  std::string scheme(args->url.substr(0, 8));
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  FUZZ_CHECK(scheme.starts_with("https://") || scheme.starts_with("http://"));

  sk::net::UpdaterCommand again;
  again.savetype = std::string(args->savetype);
  again.savename = std::string(args->savename);
  again.savepath = std::string(args->savepath);
  again.md5 = std::string(args->md5);
  again.url = std::string(args->url);
  again.start = std::string(args->start);
  const std::string line = sk::net::compose_updater_command(again);
  const auto back = sk::net::parse_updater_command(line);
  FUZZ_CHECK(back.has_value());
  FUZZ_CHECK(back->savename == args->savename && back->savepath == args->savepath);
  FUZZ_CHECK(back->md5 == args->md5 && back->url == args->url && back->start == args->start && back->run.empty());
  return 0;
}
