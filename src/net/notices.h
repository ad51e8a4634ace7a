#pragma once
// The notice file the service publishes at every start: its values, the scrambled ones among them,
// and the extension lines it offers. The local copy (GBK, in the temporary directory) keeps the last
// notice read successfully.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http.h"
#include "support/ini.h"

namespace sk::net {

struct Notices {
  bool loaded = false;          // the fetched text held the [shuangling] section
  std::string notify;           // broadcast shown once
  std::string welcome_img;      // welcome picture; empty = no welcome window
  std::string welcome_img_url;  // page behind the welcome picture
  std::string welcome_msg;      // message label text
  std::string welcome_msg_url;  // page behind the message label
  std::string welcome_show;     // "1" = show the welcome window regardless, let the label blink
  std::string zuroro_share;     // first-cloud list page
  std::string zuroro_upload;    // first-cloud upload page
  std::string tj;               // movie page (unscrambled)
  std::string muisc;            // music page (unscrambled; the key is spelled so)
  std::string qrcode;           // kept, unused
  std::string rivo_share;       // second-cloud API base (unscrambled)
  std::string rivo_dir;         // second-cloud directory (unscrambled)
  std::string rivo_ak;          // second-cloud access token (unscrambled)
};

// The values that hold when no notice was read; the rest stay empty.
struct NoticeFallbacks {
  std::string welcome_img_url;  // welcome_page_address() of the service
  std::string tj;               // built-in movie page
  std::string muisc;            // built-in music page
};

// The check suffix a scrambled value ends in: characters 3-11 of the MD5 hex digest of the notice
// key, upper-cased.
std::string scramble_suffix(std::string_view notice_key);

// Scrambled value -> program text; "" when the value is shorter than the suffix or its suffix does
// not fit. The rest is read as hex pairs (a pair not starting with a hex digit is skipped, an odd
// last character ignored), each byte XOR 0x10, the bytes GBK text up to the first zero.
std::string unscramble(std::string_view value, std::string_view notice_key);

// The local copy to write (GBK bytes) when a response body (UTF-8) holds "[shuangling]" in any
// case; nothing otherwise, and the old copy stays.
std::optional<std::string> notice_copy(std::string_view body);

// Every value from a local copy, scrambled ones unscrambled; missing keys are empty.
Notices read_notices(const ini::Document& copy, std::string_view notice_key);

// The values when the notice is unavailable.
Notices unavailable_notices(const NoticeFallbacks& fallbacks);

// The whole start-up fetch: GET `address` with `agent_line` (no request when there is no address),
// then either write the local copy and read it, or fall back. A copy that cannot be written still
// gives the fetched values.
Notices fetch_notices(WebClient& web, const std::optional<std::string>& address, std::string_view agent_line,
                      const std::filesystem::path& local_copy, std::string_view notice_key,
                      const NoticeFallbacks& fallbacks);

// What creation does about the welcome window: the user's switch (`tt` = "1") holds unless the
// notice insists (welcome_show = "1"); then a window opens only when there is a picture.
enum class Welcome { kSwitchedOff, kOpen, kNone };
Welcome welcome_choice(bool switched_off, const Notices& notices);

// The message label blinks (red on odd seconds, black on even ones) when it leads to a page or the
// notice insists on being seen.
bool label_blinks(const Notices& notices);

// One extension line of the notice file: type_any=name<scrambled address>mode.
struct ExtensionOffer {
  std::string type;     // "down", "run" or "browser" as written
  std::string name;     // file or display name
  std::string address;  // still scrambled
  std::string mode;     // "@start_0", "@start_1" or ""
};

// The offers in a local copy's text (program text), in file order.
std::vector<ExtensionOffer> extension_offers(std::string_view copy_text);

// True when a name from the notice file can be used as a file name inside the extension
// directory (the program's one rule for that: is_plain_file_name).
bool is_safe_file_name(std::string_view name);

}  // namespace sk::net
