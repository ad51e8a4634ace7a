#pragma once
// The service's addresses and the update information it publishes. One base address ("[service]
// base" in the settings) serves everything; an empty base means offline: no request is made.
#include <optional>
#include <string>
#include <string_view>

#include "net/http.h"

namespace sk::net {

// True when what the service at `base` publishes is protected on its way here: an https base, or
// plain http to this machine (127.0.0.1, localhost). Over plain http from anywhere else anyone on
// the path can change the update answer (url and md5) and the notice's run addresses, so updates
// and run extensions learned from it are refused (notices are still shown). False when offline.
bool service_base_protected(std::string_view base);

// base + path, or nothing when offline. Blanks around the base and its trailing "/" are dropped.
std::optional<std::string> notice_address(std::string_view base, int version);  // /skp/shuangling_vip.ini?client=
std::optional<std::string> update_address(std::string_view base, int version);  // /skp/update?client=
// Where the welcome picture leads when the notice names no page: /skp/load/?ver=; "" when offline.
std::string welcome_page_address(std::string_view base, int version);

// "User-Agent: ZORizi(" + contact + ") v" + version: the notice file's request.
std::string notice_agent_line(std::string_view contact, int version);
// "User-Agent: ZORizi(" + contact + ") Shuangling-" + version: the exchange and extension requests.
std::string exchange_agent_line(std::string_view contact, int version);

// The service's answer to the update question: INI text (UTF-8) with a section [update].
struct UpdateInfo {
  enum class Status {
    kOffline,      // no base address: the check goes on without asking
    kUnreadable,   // no answer, or one without a usable [update] section
    kRefused,      // the service explained why in `error`
    kAvailable,    // latest is set; url and md5 as published (decide_update needs them for an upgrade)
  };
  Status status = Status::kUnreadable;
  int latest = 0;      // version number in the program's form (8970 for 8.97)
  std::string notice;  // release notice shown in the question
  std::string url;     // the new program file
  std::string md5;     // 32 lower-case hex digits, or "" when the service publishes none
  std::string error;   // the service's explanation when refused
};

// Reads an answer body. A non-empty `error` refuses; otherwise `latest` must be a positive decimal
// number and `md5`, when given, 32 hexadecimal digits. `url` may be missing: an answer saying that
// nothing is newer needs none.
UpdateInfo parse_update_info(std::string_view body);

// Asks the service (GET, no extra headers) and reads its answer; kOffline without a base.
UpdateInfo fetch_update_info(WebClient& web, std::string_view base, int version);

}  // namespace sk::net
