/*
 * Turns the server's update information into the launcher's next step, and writes the updater's
 * command line in the form parse_updater_command reads back. Both functions depend on their
 * arguments alone and only build strings, so showing boxes and starting the updater are left to
 * the caller.
 */
#include "net/update.h"


namespace sk::net {

UpdateDecision decide_update(const UpdateInfo& info, int version, bool protected_channel) {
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
  // Comes before the url and md5 checks, so an answer lacking either stops the start only when it
  // offers something newer.
  if (version >= info.latest) return {};
  // An upgrade needs the new program's address, and its md5: without one nothing but the transport
  // vouches for the bytes that replace the program.
  if (info.url.empty()) return {UpdateDecision::Step::kStop, warning_title, "连接服务器出错，请稍后重试！\r\n"};
  if (info.md5.empty()) return {UpdateDecision::Step::kStop, warning_title, std::string(kNoMd5Text)};
  if (!protected_channel) return {UpdateDecision::Step::kRefuse, warning_title, std::string(kUnprotectedUpdateText)};
  return {UpdateDecision::Step::kAsk, "系统提示",
          "检测到新版本，是否开始升级？\r\n\r\n最新版本：" + std::to_string(info.latest) + "\r\n当前版本：" +
              std::to_string(version) + "\r\n" + info.notice};
}

std::string compose_updater_command(const UpdaterCommand& c) {
  // The parser accepts the fields in this order only, and values go in unescaped.
  return "-savetype:[" + c.savetype + "] -savename:[" + c.savename + "] -savepath:[" + c.savepath + "] -md5:[" +
         c.md5 + "] -url:[" + c.url + "] -start:[" + c.start + "] -run:[" + c.run + "]";
}

}  // namespace sk::net
