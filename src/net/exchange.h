#pragma once
// The shared-script exchange, decided without a window: the two stores' requests, how their answers
// become list rows, files and messages, and the upload and deletion around the second store's
// repository-contents API. Every answer is untrusted: sizes are bounded, every JSON member is
// type-checked, a name from the network becomes a file name only when it is safe, and the access
// token never reaches a message.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http.h"
#include "support/message.h"
#include "support/text.h"

namespace sk::net {

namespace exchange_texts {
inline constexpr std::string_view kWindowTitle = "霜岭云脚本 v2.0 - 【霜岭挂机】";
inline constexpr std::string_view kFirstTab = "霜岭云";
inline constexpr std::string_view kSecondTab = "vad";
inline constexpr std::string_view kRefresh = "刷新获取资源";
inline constexpr std::string_view kUpload = "上传共享脚本";
inline constexpr std::string_view kLabelStart = "请点击刷新获取资源后获得最新共享";
inline constexpr std::string_view kHint = "* 如需删除、下载或刷新请在资源列表中右击";
inline constexpr std::string_view kRulesLink = "zuroro 编码规范说明";
inline constexpr std::string_view kMenuRefresh = "刷新脚本列表";
inline constexpr std::string_view kMenuDownload = "下载此脚本";
inline constexpr std::string_view kMenuDelete = "删除此脚本";
inline constexpr std::string_view kShareTitle = "zuroro 共享";
inline constexpr std::string_view kReminderTitle = "霜岭软件提醒";
inline constexpr std::string_view kUploadBoxTitle = "霜岭云脚本共享中心";
inline constexpr std::string_view kUploadBoxPrompt =
    "想分享您的脚本到霜岭云脚本共享中心吗，请复制下面网址用浏览器打开即可！请注意霜岭云账号是独立的，您可能需要注册才能上传";
inline constexpr std::string_view kNoScripts = "暂无共享脚本！";
// The file-open dialog's filter: display text, then pattern.
inline constexpr std::string_view kFilterName = "脚本配置文件（*.ini）";
inline constexpr std::string_view kFilterPattern = "*.ini";
}  // namespace exchange_texts

// The list columns; the second store's list has the sixth.
inline constexpr std::string_view kColumns[] = {"No.", "脚本名称", "path", "共享用户", "上传时间", "Sha"};

// One list row.
struct SharedScript {
  std::string number, name, path, user, time, sha;
};

// What a list worker shows: the rows, the label's new text, a message box.
struct ListOutcome {
  std::vector<SharedScript> rows;
  std::optional<std::string> label;
  std::optional<Message> message;
};

// A listing larger than this is refused as unreadable: thousands of scripts fit in a fraction of it,
// and the list view would take minutes to fill from a service that floods it.
inline constexpr size_t kMaxListingBytes = size_t{4} << 20;

// Messages of the windows' own checks.
Message first_store_closed();   // no list-page address
Message second_store_closed();  // base, directory or token missing
Message upload_page_closed();   // no upload-page address
Message list_thread_failed();
Message download_thread_failed();
Message delete_not_supported();  // the first tab
Message not_owner();
Message unreadable_file(std::string_view path);  // the file chosen for upload cannot be read

// ---- First store: an HTML page of the exchange ----------------------------------------------------

inline constexpr std::string_view kFirstStorePattern =
    "ini_down.><a.href=.(.+?).>(.+?)</a></td>[\\s\\S]*?.+.+ini_author.>(.+?)</td>[\\s\\S]*?.+.+ini_time.>(.+?)</td>";

// GET with the exchange's User-Agent line; the same request serves the page and its scripts.
Request first_store_request(std::string_view address, std::string_view agent_line);

// The list page's answer (body bytes, UTF-8) as rows, label and message.
ListOutcome read_first_store_page(const Response& response);

// ---- Downloads (both stores) ----------------------------------------------------------------------

// "zuroro_" + name + ".ini" when that can be a file in the program directory: the name is not empty,
// holds no "..", and the whole is a safe file name (no separators, device names, control
// characters) of at most kMaxScriptNameBytes. Nothing otherwise.
inline constexpr size_t kMaxScriptNameBytes = 120;
std::optional<std::string> script_file_name(std::string_view name);
Message unsafe_script_name(std::string_view name);

struct DownloadOutcome {
  std::optional<std::string> bytes;  // the file's bytes to write as script_file_name(name)
  std::optional<Message> message;    // a refusal (nothing to write)
};
Message downloaded(std::string_view name);
Message write_failed(std::string_view name);

// A first-store script: the body unchanged when it is a script text.
DownloadOutcome read_first_store_script(std::string_view name, const Response& response);

// ---- Second store: a repository-contents API ---------------------------------------------------------

struct StoreConfig {
  std::string base;   // API base; "/contents/" + path follows
  std::string dir;    // directory of the shared scripts
  std::string token;  // access token
  bool usable() const;  // all three given
};

// base + "/contents/" + URL-encoded path + "?access_token=" + URL-encoded token: the store reads the
// token there. No request writes the Internet cache, so the address reaches no file.
std::string contents_address(const StoreConfig& store, std::string_view path);
// GET of contents_address, no extra headers: a directory's listing or a file.
Request contents_request(const StoreConfig& store, std::string_view path);

// The parts of a stored name "$" + stamp + "#" + user + "@" + file: each the text between its two
// delimiters, searched from the start, empty when one is missing; the script name is the text
// between "zuroro" and ".ini" without a leading "_".
struct RemoteName {
  std::string stamp, user, script;
};
RemoteName split_remote_name(std::string_view name);

// How a stamp becomes a date. A 10-digit stamp counts seconds from 1970-01-01 08:00:00 and is
// written with the user's hour format (hours 1-12 without a marker when not 24-hour); any other
// stamp counts milliseconds since 1970-01-01 00:00:00 UTC, shown in local time with 24 hours.
struct StampClock {
  bool hours_24 = true;
  // UTC seconds -> local date and time; nothing when the system cannot convert it.
  std::function<std::optional<DateTime>(int64_t)> to_local;
};
// "" for an empty stamp, one that is not all digits, or one outside years 1601-9999.
std::string stamp_date(std::string_view stamp, const StampClock& clock);

// The directory listing (body bytes, UTF-8) as rows, label and message. Entries whose name does not
// end in ".ini" have no row but keep their number.
ListOutcome read_listing(const Response& response, const StampClock& clock, std::string_view token);

// True for data that starts with a UTF-8 byte-order mark, or whose first byte above 0x7F leads a
// three- or four-byte UTF-8 sequence.
bool looks_like_utf8(std::string_view bytes);

// A file's answer: its content decoded, UTF-8 converted to GBK. No bytes and no message for an empty
// file.
DownloadOutcome read_store_file(const Response& response, std::string_view token);

// ---- Upload and deletion --------------------------------------------------------------------------

inline constexpr uintmax_t kMaxUploadBytes = 5'242'880;
// The refusal for a file over kMaxUploadBytes; nothing for one that may go.
std::optional<Message> upload_size_refusal(uintmax_t size);

// Whole seconds from 1970-01-01 08:00:00 to the local time, then the milliseconds as three digits.
std::string upload_stamp(const DateTime& local, int milliseconds);
// "SlateKeeper_" + version + " Submit " + yyyyMMddHHmmss.
std::string upload_commit_message(int version, const DateTime& local);
// directory + "/$" + stamp + "#" + user + "@" + file name.
std::string remote_path(std::string_view dir, std::string_view stamp, std::string_view user, std::string_view file_name);
// The JSON object {access_token, content (base64), message}, written by the JSON library.
std::string upload_body(std::string_view token, std::string_view file_bytes, std::string_view commit_message);
// The whole POST: to contents_address(remote path), JSON content type.
Request upload_request(const StoreConfig& store, std::string_view path, std::string body);

// The user's name on the exchange: the configured one, else the account name, with "$", "#", "@",
// path separators and control characters removed; "user" when nothing is left.
std::string exchange_user_name(std::string_view configured, std::string_view account);

// Nothing when the row's user is us; the refusal otherwise (no request is made).
std::optional<Message> delete_refusal(std::string_view row_user, std::string_view user);
// The DELETE with sha and commit message in the query, every value URL-encoded.
Request delete_request(const StoreConfig& store, std::string_view path, std::string_view sha, std::string_view user);

enum class Change { kUpload, kDelete };
// The service's answer to an upload or a deletion. An answer that could not be read although the
// request may have reached the store (Response::outcome_unknown) says that the result is unknown
// ("结果未知"), never that it failed.
Message change_result(Change change, const Response& response, std::string_view token);

}  // namespace sk::net
