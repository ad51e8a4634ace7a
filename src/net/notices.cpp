/*
 * Turns the service's notice text into the values the program shows and opens. A fetch goes from
 * response body to GBK text, which is written to the local copy and parsed from memory into a
 * Notices; without an address, a good answer or the section marker, the caller's fallbacks come
 * back instead. Scrambled values count only when they end in a suffix derived from the notice key.
 * Nothing is kept between calls.
 */
#include "net/notices.h"


#include "net/md5.h"
#include "support/file_name.h"
#include "support/regex.h"
#include "support/text.h"

namespace sk::net {
namespace {

constexpr size_t kSuffixSize = 9;

// Returns -1 for a character that is no hex digit, so callers test the sign before using the
// value.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// The digest text has 32 digits, so the cut from index 2 always yields nine characters.
// Upper-casing makes the comparison in unscramble() exact: a suffix written in lower case does not
// match.
std::string scramble_suffix(std::string_view notice_key) {
  std::string s = md5_hex(notice_key).substr(2, kSuffixSize);
  for (char& c : s) c = upper(c);
  return s;
}

std::string unscramble(std::string_view value, std::string_view notice_key) {
  // The length test must come first, because the unsigned subtraction would wrap for a shorter
  // value. A missing key, read as "", ends here too.
  if (value.size() < kSuffixSize || value.substr(value.size() - kSuffixSize) != scramble_suffix(notice_key))
    return {};
  const std::string_view body = value.substr(0, value.size() - kSuffixSize);
  std::string gbk;
  // Testing i + 1 rather than subtracting from size() also holds for an empty body, which gives an
  // empty result.
  for (size_t i = 0; i + 1 < body.size(); i += 2) {
    const int hi = hex_digit(body[i]);
    if (hi < 0) continue;
    const int lo = hex_digit(body[i + 1]);
    // "71" gives 0x71, which XOR 0x10 is 0x61, "a"; "7x" gives just 7, which becomes 0x17. The
    // pair "10" becomes zero and ends the text.
    const int byte = lo < 0 ? hi : hi * 16 + lo;  // a pair read as far as it is hexadecimal
    const char plain = static_cast<char>(byte ^ 0x10);
    if (plain == '\0') break;  // the plain text ends at its first zero
    gbk += plain;
  }
  return gbk_to_utf8(gbk);
}

std::optional<std::string> notice_copy(std::string_view body) {
  const std::string text = decode_utf8(body);
  // Only this lower-cased copy is searched; the text returned keeps its own spelling.
  std::string low = text;
  for (char& c : low)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (low.find("[shuangling]") == std::string::npos) return std::nullopt;
  return utf8_to_gbk(text);
}

Notices read_notices(const ini::Document& copy, std::string_view notice_key) {
  const auto plain = [&](std::string_view section, std::string_view key) { return copy.get(section, key, ""); };
  const auto scrambled = [&](std::string_view section, std::string_view key) {
    return unscramble(copy.get(section, key, ""), notice_key);
  };
  Notices n;
  // Set only here, so a result made of fallbacks still reports loaded as false.
  n.loaded = true;
  n.notify = plain("shuangling", "notify");
  n.welcome_img = plain("shuangling", "welcome_img");
  n.welcome_img_url = plain("shuangling", "welcome_img_url");
  n.welcome_msg = plain("shuangling", "welcome_msg");
  n.welcome_msg_url = plain("shuangling", "welcome_msg_url");
  n.welcome_show = plain("shuangling", "welcome_show");
  n.zuroro_share = plain("shuangling", "zuroro_share");
  n.zuroro_upload = plain("shuangling", "zuroro_upload");
  n.tj = scrambled("shuangling", "tj");
  n.muisc = scrambled("shuangling", "muisc");
  n.qrcode = plain("shuangling", "qrcode");
  n.rivo_share = scrambled("zuroro", "rivo_share");
  n.rivo_dir = scrambled("zuroro", "rivo_dir");
  n.rivo_ak = scrambled("zuroro", "rivo_ak");
  return n;
}

Notices unavailable_notices(const NoticeFallbacks& fallbacks) {
  Notices n;
  n.welcome_img_url = fallbacks.welcome_img_url;
  n.tj = fallbacks.tj;
  n.muisc = fallbacks.muisc;
  return n;
}

Notices fetch_notices(WebClient& web, const std::optional<std::string>& address, std::string_view agent_line,
                      const std::filesystem::path& local_copy, std::string_view notice_key,
                      const NoticeFallbacks& fallbacks) {
  if (!address) return unavailable_notices(fallbacks);
  Request request;
  request.url = *address;
  request.extra_headers = std::string(agent_line);
  request.limit_ms = kStartupRequestMs;  // the window waits for it
  const Response response = web.request(request);
  const auto copy = response.ok ? notice_copy(response.body) : std::nullopt;
  if (!copy) return unavailable_notices(fallbacks);
  // Reached only with a notice that holds the section, so a failed fetch leaves the earlier copy
  // alone. The values below come from memory, not from this file.
  ini::replace_file_atomically(local_copy, *copy);
  return read_notices(ini::Document(*copy), notice_key);
}

Welcome welcome_choice(bool switched_off, const Notices& notices) {
  // With the switch on and welcome_show "1", the picture still decides: an empty welcome_img gives
  // kNone, not kOpen.
  if (switched_off && notices.welcome_show != "1") return Welcome::kSwitchedOff;
  return notices.welcome_img.empty() ? Welcome::kNone : Welcome::kOpen;
}

bool label_blinks(const Notices& notices) {
  return !notices.welcome_msg_url.empty() || notices.welcome_show == "1";
}

std::vector<ExtensionOffer> extension_offers(std::string_view copy_text) {
  regex::Search search;
  const regex::Options options{.case_sensitive = false, .multi_line = false, .global = true};
  std::vector<ExtensionOffer> offers;
  // The lazy parts stop at the first "=", "<" and ">" that let the rest match:
  // "down_1=a.txt<7F>@start_1" gives "down", "a.txt", "7F" and "@start_1". Matching ignores case,
  // so the type may come back as "DOWN".
  if (!search.run("(down|run|browser)_.*?=(.+?)<(.+?)>(@start_0|@start_1)?", copy_text, options)) return offers;
  for (int i = 1; i <= search.count(); ++i)
    offers.push_back({search.group(i, 1), search.group(i, 2), search.group(i, 3), search.group(i, 4)});
  return offers;
}

bool is_safe_file_name(std::string_view name) { return is_plain_file_name(name); }

}  // namespace sk::net
