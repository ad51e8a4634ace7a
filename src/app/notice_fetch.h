#pragma once
// What the start-up fetch of the notice file needs, taken from the settings and the program values:
// the address (none when offline), the User-Agent line, the local copy, the key and the fallbacks.
#include <filesystem>
#include <optional>
#include <string>

#include "app/program_values.h"
#include "ui/settings.h"
#include "net/notices.h"

namespace sk {

struct NoticeFetch {
  std::optional<std::string> address;  // nothing when no service base is set
  std::string agent_line;              // "User-Agent: ZORizi(<contact>) v<version>"
  std::filesystem::path local_copy;    // temporary directory \ shuangling_vip.ini
  std::string key;                     // five digits; the table's default when the setting is not
  net::NoticeFallbacks fallbacks;
};

NoticeFetch notice_fetch(const settings::Store& settings, const ProgramValues& values);

}  // namespace sk
