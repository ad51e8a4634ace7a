#include "net/update.h"

#include <array>

#include "net/http.h"
#include "net/md5.h"
#include "support/text.h"

namespace sk::net {
namespace {

constexpr std::array<std::string_view, 7> kNames = {"savetype", "savename", "savepath", "md5", "url", "start", "run"};

std::string* field(UpdaterCommand& c, size_t i) {
  std::string* const fields[] = {&c.savetype, &c.savename, &c.savepath, &c.md5, &c.url, &c.start, &c.run};
  return fields[i];
}

bool is_hex_digest(std::string_view s) {
  if (s.size() != 32) return false;
  for (char ch : s)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'))) return false;
  return true;
}

bool blank(char ch) { return ch == ' ' || ch == '\t'; }

// Skips a program name at the start of a process command line; the parameters alone start with '-'.
std::string_view skip_program_name(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  if (i < text.size() && text[i] != '-') {
    if (text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else {
      while (i < text.size() && !blank(text[i])) ++i;
    }
  }
  while (i < text.size() && blank(text[i])) ++i;
  return text.substr(i);
}

}  // namespace

UpdateDecision decide_update(const UpdateInfo& info, int version) {
  using Status = UpdateInfo::Status;
  const std::string warning_title = "霜岭软件提示 v" + std::to_string(version);
  switch (info.status) {
    case Status::kOffline:
      return {};
    case Status::kUnreadable:
      return {UpdateDecision::Step::kStop, warning_title, "连接服务器出错，请稍后重试！\r\n"};
    case Status::kRefused:
      return {UpdateDecision::Step::kStop, warning_title, "获取更新信息失败，请稍后重试！\r\n" + info.error};
    case Status::kAvailable:
      break;
  }
  if (version >= info.latest) return {};
  return {UpdateDecision::Step::kAsk, "系统提示",
          "检测到新版本，是否开始升级？\r\n\r\n最新版本：" + std::to_string(info.latest) + "\r\n当前版本：" +
              std::to_string(version) + "\r\n" + info.notice};
}

std::string compose_updater_command(const UpdaterCommand& c) {
  return "-savetype:[" + c.savetype + "] -savename:[" + c.savename + "] -savepath:[" + c.savepath + "] -md5:[" +
         c.md5 + "] -url:[" + c.url + "] -start:[" + c.start + "] -run:[" + c.run + "]";
}

std::optional<UpdaterCommand> parse_updater_command(std::string_view text) {
  std::string_view rest = skip_program_name(text);
  UpdaterCommand c;
  for (size_t i = 0; i < kNames.size(); ++i) {
    const std::string open = "-" + std::string(kNames[i]) + ":[";
    if (!rest.starts_with(open)) return std::nullopt;
    rest.remove_prefix(open.size());
    size_t end;
    if (i + 1 < kNames.size()) {
      end = rest.find("] -" + std::string(kNames[i + 1]) + ":[");
      if (end == std::string_view::npos) return std::nullopt;
    } else {
      end = rest.find_last_of(']');
      if (end == std::string_view::npos) return std::nullopt;
      for (char ch : rest.substr(end + 1))
        if (!blank(ch) && ch != '\r' && ch != '\n') return std::nullopt;
    }
    *field(c, i) = std::string(rest.substr(0, end));
    rest.remove_prefix(end + (i + 1 < kNames.size() ? 2 : 1));
  }
  return c;
}

std::optional<std::string> updater_command_fault(const UpdaterCommand& c) {
  if (c.savetype != "update") return "unknown savetype";
  const std::string_view name = c.savename;
  if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/:*?\"<>|") != std::string_view::npos)
    return "savename is not a plain file name";
  if (c.savepath.empty()) return "no savepath";
  if (!c.md5.empty() && !is_hex_digest(c.md5)) return "md5 is not 32 hexadecimal digits";
  const auto target = split_url(c.url);
  if (!target || !is_web_address(c.url)) return "url is not a web address";
  if (!target->https && target->host != "127.0.0.1" && target->host != "localhost")
    return "url is not https";
  if (!c.run.empty()) return "no further program is run";
  return std::nullopt;
}

bool md5_matches(std::string_view published_hex, const Md5Digest& digest) {
  return is_hex_digest(published_hex) && equal_ignoring_ascii_case(published_hex, hex(digest));
}

}  // namespace sk::net
