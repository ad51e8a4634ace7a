/*
 * Builds the requests for two script stores and turns their answers into list rows, file bytes and
 * message boxes; sending the requests and writing the files is left to the caller. The first
 * store's HTML page is read with a regular expression. The second store's JSON goes through
 * parse_answer and then refusal, and its data is used once both have let it pass. A shared
 * script's date and owner live in its stored name: upload_stamp and remote_path write them there,
 * split_remote_name and stamp_date read them back. The functions keep no state between calls.
 */
#include "net/exchange.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "net/notices.h"
#include "script/script_file.h"
#include "support/base64.h"
#include "support/regex.h"

namespace sk::net {
namespace {

using nlohmann::json;

// The two halves enclose the count: got_label(3) gives "获取到3个脚本，双击即可快速下载".
constexpr std::string_view kGot = "获取到";
constexpr std::string_view kGotTail = "个脚本，双击即可快速下载";
constexpr std::string_view kUnparseable = "无法解析数据内容，请稍后重试！";
constexpr std::string_view kUploadUnknown =
    "上传结果未知：服务器可能已经收到并保存了此脚本，但没有及时回答。\r\n请先刷新列表查看，再决定是否重新上传。";
constexpr std::string_view kDeleteUnknown =
    "删除结果未知：服务器可能已经删除了此脚本，但没有及时回答。\r\n请刷新列表查看。";

Message share(std::string text, MessageIcon icon) {
  return {std::move(text), std::string(exchange_texts::kShareTitle), icon};
}
Message reminder(std::string_view text, MessageIcon icon) {
  return {std::string(text), std::string(exchange_texts::kReminderTitle), icon};
}
Message unparseable() { return share(std::string(kUnparseable), MessageIcon::Warning); }

std::string got_label(size_t count) { return std::string(kGot) + std::to_string(count) + std::string(kGotTail); }

// A text from the service as a box may show it: the token taken out, the length bounded at a whole
// UTF-8 character (cut_for_box).
std::string shown(std::string text, std::string_view token) {
  // An empty token is skipped because find would match it at every position. The search resumes
  // after the three inserted asterisks, so the loop ends even when the token itself contains
  // asterisks.
  if (!token.empty())
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + 3))
      text.replace(at, token.size(), "***");
  // The cut comes last: cutting first could leave the front part of a token at the end of the
  // text, where the search for the whole token would miss it.
  return cut_for_box(std::move(text));
}

// The answer as JSON; nothing for anything that does not parse (or parses to null), and for answers
// past the cap.
std::optional<json> parse_answer(const Response& response, size_t cap) {
  // The cap is checked on the raw bytes, before decoding and parsing spend time and memory on
  // them.
  if (response.body.size() > cap) return std::nullopt;
  const std::string text = decode_utf8(response.body);
  const std::string_view view(text);  // the same reader as support/json.cpp: one parser in the program
  // The last argument turns exceptions off, so bad input comes back as a discarded value that the
  // next line can test.
  json value = json::parse(view.begin(), view.end(), nullptr, false);
  if (value.is_discarded() || value.is_null()) return std::nullopt;
  return value;
}

// A string member, or nothing when it is missing or of another type.
const std::string* string_member(const json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(name);
  // The pointer refers to the string inside the parsed value, so it may be used just as long as
  // that value lives unchanged. The callers here keep the value in a local variable.
  return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// The service's refusal: a "message" member. Present but not a string counts as unparseable.
enum class Refusal { kNone, kText, kMalformed };
// `text` is written for kText alone. An array, such as a normal listing, gives kNone;
// {"message":5} gives kMalformed.
Refusal refusal(const json& value, std::string& text) {
  if (!value.is_object() || !value.contains("message")) return Refusal::kNone;
  const std::string* m = string_member(value, "message");
  if (!m) return Refusal::kMalformed;
  text = *m;
  return Refusal::kText;
}

// The text between the first `open` and the first `close` after it; "" when either is missing.
std::string between(std::string_view text, std::string_view open, std::string_view close) {
  const size_t a = text.find(open);
  if (a == std::string_view::npos) return {};
  const size_t from = a + open.size();
  const size_t b = text.find(close, from);
  if (b == std::string_view::npos) return {};
  return std::string(text.substr(from, b - from));
}

bool all_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The clock reading of the Unix epoch at UTC+8. upload_stamp subtracts it and stamp_date adds it
// back for 10-digit stamps, so both must use the same value.
constexpr DateTime kEpochPlus8{1970, 1, 1, 8, 0, 0};

}  // namespace

Message first_store_closed() { return reminder("霜岭云连接出现故障，暂不开放，请稍后重试！", MessageIcon::Warning); }
Message second_store_closed() { return reminder("vad连接出现故障，暂不开放，请稍后重试！", MessageIcon::Warning); }
Message upload_page_closed() { return reminder("现在是未开放时间，请稍后重试！", MessageIcon::Information); }
Message list_thread_failed() { return share("无法获取云端共享数据，请稍后重试！", MessageIcon::Warning); }
Message download_thread_failed() { return share("无法下载共享脚本，请稍后重试！", MessageIcon::Warning); }
Message delete_not_supported() { return {"暂不支持！", "软件提示", MessageIcon::Information}; }
Message not_owner() { return share("您无权删除别人的共享！", MessageIcon::Warning); }
Message unreadable_file(std::string_view path) { return share("无法读取文件：" + std::string(path), MessageIcon::Warning); }

// ---- First store --------------------------------------------------------------------------------

Request first_store_request(std::string_view address, std::string_view agent_line) {
  Request r;
  r.url = address;
  r.extra_headers = agent_line;
  return r;
}

ListOutcome read_first_store_page(const Response& response) {
  ListOutcome out;
  // An oversized page is replaced by empty text, which fails the marker test below and so ends in
  // the same message as a foreign page.
  const std::string text = response.body.size() > kMaxListingBytes ? std::string() : decode_utf8(response.body);
  // The marker tells a page of the exchange from some other answer. Without this test an error
  // page would yield zero hits and be reported as an empty list.
  if (!contains_ignoring_ascii_case(text, "zuroro_center")) {
    out.message = share("无法连接霜岭脚本共享中心，暂时无法下载，请稍后使用此功能！", MessageIcon::Information);
    return out;
  }
  regex::Search search;
  if (!search.run(kFirstStorePattern, text, {.case_sensitive = false, .multi_line = false, .global = true})) {
    out.message = share("正则表达式创建失败，无法匹配云端数据，请关闭软件重试，或联系软件作者", MessageIcon::Warning);
    return out;
  }
  const int hits = search.count();
  if (hits == 0) {
    out.label = std::string(exchange_texts::kNoScripts);
    return out;
  }
  out.label = got_label(static_cast<size_t>(hits));
  // Hits count from 1. In the pattern the link comes before its text, so group 2 (name) is passed
  // ahead of group 1 (path) to fit the field order of SharedScript. The sha stays empty.
  for (int i = 1; i <= hits; ++i)
    out.rows.push_back({std::to_string(i), search.group(i, 2), search.group(i, 1), search.group(i, 3),
                        search.group(i, 4), {}});
  return out;
}

// ---- Downloads ----------------------------------------------------------------------------------

std::optional<std::string> script_file_name(std::string_view name) {
  // The length limit applies to the bare name: 120 bytes pass and become a file name of 131 bytes
  // with the 7-byte prefix and the 4-byte suffix.
  if (name.empty() || name.size() > kMaxScriptNameBytes || name.find("..") != std::string_view::npos)
    return std::nullopt;
  std::string file = "zuroro_" + std::string(name) + ".ini";
  if (!is_safe_file_name(file)) return std::nullopt;
  return file;
}

Message unsafe_script_name(std::string_view name) {
  // With an empty token, shown has nothing to mask and just bounds the length of the name.
  return share("脚本名称“" + shown(std::string(name), {}) + "”不能用作文件名，未下载！", MessageIcon::Warning);
}

Message downloaded(std::string_view name) { return share(std::string(name) + "下载成功！", MessageIcon::Information); }
Message write_failed(std::string_view name) {
  return share(std::string(name) + "写入文件失败，无法下载，请重试！", MessageIcon::Warning);
}

DownloadOutcome read_first_store_script(std::string_view name, const Response& response) {
  // The test and the result both use the raw body without decoding, so the bytes to be written are
  // exactly those that were recognised.
  if (!script::is_script_text(response.body))
    return {std::nullopt, share(std::string(name) + "此脚本本版本软件无法识别，因此不能下载！", MessageIcon::Information)};
  return {response.body, std::nullopt};
}

// ---- Second store ---------------------------------------------------------------------------------

bool StoreConfig::usable() const { return !base.empty() && !dir.empty() && !token.empty(); }

std::string contents_address(const StoreConfig& store, std::string_view path) {
  return store.base + "/contents/" + url_encode(path) + "?access_token=" + url_encode(store.token);
}

Request contents_request(const StoreConfig& store, std::string_view path) {
  Request r;
  r.url = contents_address(store, path);
  return r;
}

RemoteName split_remote_name(std::string_view name) {
  RemoteName parts{between(name, "$", "#"), between(name, "#", "@"), between(name, "zuroro", ".ini")};
  if (!parts.script.empty() && parts.script.front() == '_') parts.script.erase(0, 1);
  return parts;
}

std::string stamp_date(std::string_view stamp, const StampClock& clock) {
  // 15 digits are far past year 9999 already; more would overflow.
  if (!all_digits(stamp) || stamp.size() > 15) return {};
  int64_t n = 0;
  // The result code needs no check: the text is known to be digits, and 15 of them fit in 64 bits.
  std::from_chars(stamp.data(), stamp.data() + stamp.size(), n);
  std::optional<DateTime> t;
  bool hours_24 = true;
  // Seconds are added to a fixed clock reading, so the machine's time zone plays no part:
  // 1700000000 becomes 2023-11-15 06:13:20.
  if (stamp.size() == 10) {
    t = from_seconds(to_seconds(kEpochPlus8) + n);
    hours_24 = clock.hours_24;
  } else if (clock.to_local) {
    // The milliseconds are cut off by integer division: 1700000000123 is passed on as 1700000000.
    // Without a to_local function the date stays empty.
    t = clock.to_local(n / 1000);
  }
  if (!t || t->year < 1601 || t->year > 9999) return {};
  return script::build_time_text({*t, hours_24});
}

ListOutcome read_listing(const Response& response, const StampClock& clock, std::string_view token) {
  ListOutcome out;
  const auto value = parse_answer(response, kMaxListingBytes);
  if (!value) {
    out.message = unparseable();
    return out;
  }
  std::string text;
  // The refusal is examined before the array test, because it arrives as an object and would
  // otherwise be reported as unparseable, losing the service's own text.
  switch (refusal(*value, text)) {
    case Refusal::kText:
      out.message = share("数据返回异常，无法获取列表！\r\n" + shown(text, token), MessageIcon::Warning);
      return out;
    case Refusal::kMalformed:
      out.message = unparseable();
      return out;
    case Refusal::kNone:
      break;
  }
  if (!value->is_array()) {
    out.message = unparseable();
    return out;
  }
  // Rows are collected apart from `out`, so a malformed entry halfway through returns its message
  // with no partial list.
  std::vector<SharedScript> rows;
  for (size_t i = 0; i < value->size(); ++i) {
    const json& entry = (*value)[i];
    const std::string* name = string_member(entry, "name");
    const std::string* path = string_member(entry, "path");
    const std::string* sha = string_member(entry, "sha");
    // The three members are required of entries without ".ini" as well, since this test runs
    // before the name filter. One bad entry rejects the whole listing.
    if (!name || !path || !sha) {
      out.message = unparseable();
      return out;
    }
    if (!name->ends_with(".ini")) continue;
    const RemoteName parts = split_remote_name(*name);
    // The number is the entry's place in the listing, so a skipped entry leaves a gap: if the
    // second of three is skipped, the rows are 1 and 3. Path and sha are kept as received because
    // delete_request needs them.
    rows.push_back({std::to_string(i + 1), parts.script, *path, parts.user, stamp_date(parts.stamp, clock), *sha});
  }
  out.label = value->empty() ? std::string(exchange_texts::kNoScripts) : got_label(value->size());
  out.rows = std::move(rows);
  return out;
}

bool looks_like_utf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return true;
  auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // The bounds test comes first, so a sequence cut off at the end of the data counts as not UTF-8
  // and nothing is read past the end.
  auto trail = [&](size_t i) { return i < bytes.size() && b(i) >= 0x80 && b(i) <= 0xBF; };
  // The first byte above 0x7F decides. "中" in UTF-8 is E4 B8 AD and gives true; in GBK it is D6
  // D0, whose lead byte lies outside both ranges, and gives false.
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (b(i) < 0x80) continue;
    if (b(i) >= 0xE0 && b(i) <= 0xEF) return trail(i + 1) && trail(i + 2);
    if (b(i) >= 0xF0 && b(i) <= 0xF7) return trail(i + 1) && trail(i + 2) && trail(i + 3);
    return false;
  }
  // Pure ASCII is the same in GBK and UTF-8, so answering false merely skips a needless
  // conversion.
  return false;
}

DownloadOutcome read_store_file(const Response& response, std::string_view token) {
  const auto value = parse_answer(response, kMaxBodyBytes);
  if (!value) return {std::nullopt, unparseable()};
  std::string text;
  switch (refusal(*value, text)) {
    case Refusal::kText:
      return {std::nullopt, share("数据返回异常，下载失败！\r\n" + shown(text, token), MessageIcon::Warning)};
    case Refusal::kMalformed:
      return {std::nullopt, unparseable()};
    case Refusal::kNone:
      break;
  }
  if (!value->is_object()) return {std::nullopt, unparseable()};
  const std::string* type = string_member(*value, "type");
  if (!type || *type != "file") return {std::nullopt, share("当前请求无法下载，因为其不是文件数据！", MessageIcon::Warning)};
  const std::string* encoding = string_member(*value, "encoding");
  const std::string* content = string_member(*value, "content");
  // Stays empty when the encoding is not base64, the content is missing or the decoding fails; one
  // message below covers these cases.
  std::optional<std::string> bytes;
  if (encoding && *encoding == "base64" && content) {
    std::string packed = *content;
    // The base64 text may be wrapped into lines, so the line breaks are removed before decoding.
    std::erase_if(packed, [](char c) { return c == '\r' || c == '\n'; });
    bytes = base64_decode(packed);
  }
  if (!bytes) return {std::nullopt, share("当前请求无法下载，因为其无法解码！", MessageIcon::Warning)};
  if (looks_like_utf8(*bytes)) bytes = decode_utf8_to_gbk(*bytes);
  if (bytes->empty()) return {};
  return {std::move(bytes), std::nullopt};
}

// ---- Upload and deletion --------------------------------------------------------------------------

std::optional<Message> upload_size_refusal(uintmax_t size) {
  // The limit itself is allowed: 5242880 bytes pass, 5242881 are refused. The refusal carries the
  // actual size in the box title.
  if (size <= kMaxUploadBytes) return std::nullopt;
  return Message{"文件大于5M，不允许上传！", "文件超过限制，" + std::to_string(size), MessageIcon::Warning};
}

std::string upload_stamp(const DateTime& local, int milliseconds) {
  // 2023-11-15 06:13:20 with 7 milliseconds gives "1700000000" followed by "007".
  const int64_t seconds = to_seconds(local) - to_seconds(kEpochPlus8);
  const int ms = milliseconds < 0 ? 0 : milliseconds % 1000;
  // The zero padding keeps the milliseconds three digits wide. Without it, 7 would give the
  // 11-digit "17000000007", and stamp_date's division by 1000 would yield a wrong second.
  return std::to_string(seconds) + (ms < 100 ? ms < 10 ? "00" : "0" : "") + std::to_string(ms);
}

std::string upload_commit_message(int version, const DateTime& local) {
  return "SlateKeeper_" + std::to_string(version) + " Submit " + script::compact_time_text({local, true});
}

std::string remote_path(std::string_view dir, std::string_view stamp, std::string_view user, std::string_view file_name) {
  // The user must not contain "$", "#" or "@", or split_remote_name would cut the name in the
  // wrong places; exchange_user_name removes them.
  return std::string(dir) + "/$" + std::string(stamp) + "#" + std::string(user) + "@" + std::string(file_name);
}

std::string upload_body(std::string_view token, std::string_view file_bytes, std::string_view commit_message) {
  // Each value is written by the JSON library; the members keep this order.
  const auto value = [](std::string_view text) {
    // The replace handler substitutes invalid UTF-8, where the default handler would throw. File
    // bytes are not affected, because they arrive here as base64.
    return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
  };
  return "{\"access_token\":" + value(token) + ",\"content\":" + value(base64_encode(file_bytes)) +
         ",\"message\":" + value(commit_message) + "}";
}

Request upload_request(const StoreConfig& store, std::string_view path, std::string body) {
  Request r;
  // The address holds no token, unlike that of contents_address; for an upload it travels in the
  // JSON body from upload_body.
  r.url = store.base + "/contents/" + url_encode(path);
  r.method = kPost;
  r.body = std::move(body);
  // Naming the type here also keeps complete_headers from adding its form type to the POST.
  r.extra_headers = "Content-Type: application/json;charset=UTF-8";
  return r;
}

std::string exchange_user_name(std::string_view configured, std::string_view account) {
  // Works byte by byte: "a#b/c" becomes "abc". Bytes from 0x80 up are kept, so UTF-8 characters
  // stay whole.
  auto clean = [](std::string_view s) {
    std::string out;
    for (char c : s)
      if (std::string_view("$#@/\\").find(c) == std::string_view::npos && static_cast<unsigned char>(c) >= 0x20 &&
          c != 0x7F)
        out += c;
    return out;
  };
  std::string name = clean(configured);
  // Emptiness is tested after cleaning, so a configured name such as "@#" also falls back to the
  // account name.
  if (name.empty()) name = clean(account);
  return name.empty() ? "user" : name;
}

std::optional<Message> delete_refusal(std::string_view row_user, std::string_view user) {
  // The comparison is exact, including case. The row's user was read from the stored name, so
  // `user` must be the cleaned name that uploads use.
  if (row_user == user) return std::nullopt;
  return not_owner();
}

Request delete_request(const StoreConfig& store, std::string_view path, std::string_view sha, std::string_view user) {
  Request r;
  // contents_address already opened the query with "?access_token=", so further parameters are
  // joined with "&".
  r.url = contents_address(store, path) + "&sha=" + url_encode(sha) + "&message=diveza@" + url_encode(user);
  r.method = kDelete;
  return r;
}

Message change_result(Change change, const Response& response, std::string_view token) {
  const bool upload = change == Change::kUpload;
  // The store may have carried the change out: saying it failed would invite a duplicate.
  if (!response.ok && response.outcome_unknown)
    return share(std::string(upload ? kUploadUnknown : kDeleteUnknown), MessageIcon::Warning);
  // A failed response whose outcome is known also reaches this point, so a refusal text in its
  // body can still be shown.
  const auto value = parse_answer(response, kMaxBodyBytes);
  if (!value) return unparseable();
  std::string text;
  switch (refusal(*value, text)) {
    case Refusal::kText:
      return share(std::string(upload ? "数据返回异常，上传失败！\r\n" : "数据返回异常，删除失败！\r\n") + shown(text, token),
                   MessageIcon::Warning);
    case Refusal::kMalformed:
      return unparseable();
    case Refusal::kNone:
      break;
  }
  // For a value that is not an object, end() stands in for the search result, and the next test
  // then treats the commit as missing.
  const auto commit = value->is_object() ? value->find("commit") : value->end();
  // Success is claimed just when the answer names a commit with a sha. Other JSON falls through to
  // the unknown-error message, which shows the body masked and shortened.
  if (commit != value->end() && commit->is_object() && commit->contains("sha")) {
    const std::string* sha = string_member(*commit, "sha");
    if (!sha) return unparseable();
    return share(std::string(upload ? "上传成功！请点击获取资源列表刷新查看\r\n命令标识：" : "删除成功！请刷新查看\r\n命令标识：") +
                     shown(*sha, token),
                 MessageIcon::Information);
  }
  return share(std::string(upload ? "上传失败，未知错误！\r\n" : "删除失败，未知错误！\r\n") +
                   shown(decode_utf8(response.body), token),
               MessageIcon::Information);
}

}  // namespace sk::net
