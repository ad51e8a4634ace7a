/*
 * Builds the service's addresses and agent lines from a base address and a version number, and
 * turns its update answer into an UpdateInfo. Each address goes through the same trimming, and a
 * base with nothing left after it means offline, so no request is sent. An answer is taken whole
 * or not at all, unless the service gives an error text, which is passed on by itself.
 */
#include "net/service.h"

#include "support/ini.h"

namespace sk::net {
namespace {

// The result is a view into the caller's text and lives only as long as that text.
std::string_view trimmed_base(std::string_view base) {
  while (!base.empty() && (base.front() == ' ' || base.front() == '\t')) base.remove_prefix(1);
  // Blanks and slashes go in one loop, so a mixed ending such as "host/ /" becomes "host". The
  // paths appended later start with their own "/".
  while (!base.empty() && (base.back() == ' ' || base.back() == '\t' || base.back() == '/'))
    base.remove_suffix(1);
  return base;
}

std::optional<std::string> address(std::string_view base, std::string_view path, int version) {
  base = trimmed_base(base);
  if (base.empty()) return std::nullopt;
  return std::string(base) + std::string(path) + std::to_string(version);
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::optional<int> version_number(std::string_view text) {
  // Nine digits at most keep the sum within int: 999999999 is below 2147483647. Signs and blanks
  // are rejected below, while leading zeros pass, so "0042" is 42.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value <= 0) return std::nullopt;
  return value;
}

}  // namespace

bool service_base_protected(std::string_view base) {
  base = trimmed_base(base);
  if (base.empty()) return false;
  const auto target = split_url(base);
  // split_url() lower-cases the host and leaves out the port, so plain comparisons are enough. A
  // base without a scheme counts as http and passes only for the two local names.
  return target && (target->https || target->host == "127.0.0.1" || target->host == "localhost");
}

std::optional<std::string> notice_address(std::string_view base, int version) {
  return address(base, "/skp/shuangling_vip.ini?client=", version);
}

std::optional<std::string> update_address(std::string_view base, int version) {
  return address(base, "/skp/update?client=", version);
}

std::string welcome_page_address(std::string_view base, int version) {
  return address(base, "/skp/load/?ver=", version).value_or("");
}

// The header name is part of the text because fetch_notices() sends the line as its whole
// extra_headers.
std::string notice_agent_line(std::string_view contact, int version) {
  return "User-Agent: ZORizi(" + std::string(contact) + ") v" + std::to_string(version);
}

std::string exchange_agent_line(std::string_view contact, int version) {
  return "User-Agent: ZORizi(" + std::string(contact) + ") Shuangling-" + std::to_string(version);
}

UpdateInfo parse_update_info(std::string_view body) {
  using Status = UpdateInfo::Status;
  const ini::Document doc(decode_utf8_to_gbk(body));
  UpdateInfo info;
  info.error = doc.get("update", "error", "");
  // Checked before the other keys, so a refusal needs neither a version nor a digest.
  if (!info.error.empty()) {
    info.status = Status::kRefused;
    return info;
  }
  const auto latest = version_number(doc.get("update", "latest", ""));
  info.url = doc.get("update", "url", "");
  info.md5 = doc.get("update", "md5", "");
  for (char& c : info.md5)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  // An empty digest is accepted and skips the loop below.
  bool md5_ok = info.md5.empty() || info.md5.size() == 32;
  for (char c : info.md5) md5_ok = md5_ok && is_hex(c);
  // A fresh object drops the url and md5 already read, so an unusable answer carries no
  // half-filled values.
  if (!latest || !md5_ok) return UpdateInfo{};
  info.latest = *latest;
  info.notice = doc.get("update", "notice", "");
  info.status = Status::kAvailable;
  return info;
}

UpdateInfo fetch_update_info(WebClient& web, std::string_view base, int version) {
  const auto url = update_address(base, version);
  if (!url) return UpdateInfo{.status = UpdateInfo::Status::kOffline};
  Request request;
  request.url = *url;
  request.limit_ms = kStartupRequestMs;  // the window waits for it
  const Response response = web.request(request);
  // The default status is kUnreadable, which keeps a failed request distinct from kOffline.
  if (!response.ok) return UpdateInfo{};
  return parse_update_info(response.body);
}

}  // namespace sk::net
