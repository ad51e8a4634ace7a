/*
 * Decides what an extension offer may do and words the boxes around it, without touching disk or
 * network. An offer's type selects the action, run_download_allowed judges the address of a
 * program to be started, and is_success_status judges the answer's status line. The message
 * builders just format what they are given, so the checks have to be made by the caller
 * beforehand.
 */
#include "net/extensions.h"

#include "net/http.h"
#include "support/text.h"

namespace sk::net {

ExtensionAction extension_action(std::string_view type) {
  if (equal_ignoring_ascii_case(type, "down")) return ExtensionAction::kShowAddress;
  if (equal_ignoring_ascii_case(type, "browser")) return ExtensionAction::kOpenPage;
  if (equal_ignoring_ascii_case(type, "run")) return ExtensionAction::kRun;
  return ExtensionAction::kNone;
}

bool run_download_allowed(std::string_view url) {
  // split_url also accepts an address without a scheme, so the scheme is demanded here first.
  if (!is_web_address(url)) return false;
  const auto target = split_url(url);
  if (!target) return false;
  // split_url has lowered the host, so "LOCALHOST" matches too. The comparison covers the whole
  // host: "localhost.example" over http is refused.
  return target->https || target->host == "127.0.0.1" || target->host == "localhost";
}

bool is_success_status(std::string_view raw_headers) {
  // "HTTP/1.1 200 OK": the code is the second field of the first line.
  const std::string_view line = raw_headers.substr(0, raw_headers.find("\r\n"));
  if (!line.starts_with("HTTP/")) return false;
  const size_t space = line.find(' ');
  // Three digits must fit after the space: in "HTTP/1.1 200" the space is at 8 and the size is 12,
  // just enough.
  if (space == std::string_view::npos || line.size() < space + 4) return false;
  const std::string_view code = line.substr(space + 1, 3);
  // The code must end the line or be followed by a space, so "2000" is not taken for 200.
  return code[0] == '2' && code[1] >= '0' && code[1] <= '9' && code[2] >= '0' && code[2] <= '9' &&
         (line.size() == space + 4 || line[space + 4] == ' ');
}

std::string address_prompt(std::string_view name) { return std::string(name) + " 访问地址"; }

Message directory_failed(std::string_view directory) {
  return {"无法下载并运行此资源，因为无法创建目录：" + std::string(directory) +
              "\r\n请检查软件是否被安全软件拦截写入创建权限！",
          "霜岭创建目录失败", MessageIcon::Warning};
}

Message download_succeeded() { return {"下载成功！", std::string(extension_texts::kHintTitle), MessageIcon::Information}; }

Message download_failed(std::string_view file) {
  return {std::string(file) + "下载失败，无法下载，请重试！", std::string(extension_texts::kHintTitle),
          MessageIcon::Warning};
}

Message unsafe_name(std::string_view name) {
  return {"扩展的文件名“" + std::string(name) + "”不能用作扩展目录里的文件名，已拒绝。",
          std::string(extension_texts::kHintTitle), MessageIcon::Warning};
}

Message insecure_address(std::string_view name, std::string_view address) {
  return {"扩展“" + std::string(name) + "”的下载地址不是加密（https）地址，已拒绝下载运行：\r\n" + std::string(address),
          std::string(extension_texts::kHintTitle), MessageIcon::Warning};
}

Message redirect_refused(std::string_view name, std::string_view address, std::string_view target) {
  return {"扩展“" + std::string(name) + "”的下载地址把下载转到了别处（另一个站点或未加密的地址），已拒绝下载运行：\r\n" +
              std::string(address) + "\r\n→ " + std::string(target),
          std::string(extension_texts::kHintTitle), MessageIcon::Warning};
}

Message unprotected_notice(std::string_view name, bool offline) {
  // Offline is tested first because it has its own explanation; the https advice below would not
  // help without a service address.
  if (offline)
    return {"没有设置服务地址（离线），不下载扩展“" + std::string(name) + "”。", std::string(extension_texts::kHintTitle),
            MessageIcon::Information};
  return {"扩展“" + std::string(name) +
              "”不是经加密（https）的服务地址取得的，途中任何人都可能替换它，已拒绝下载运行。\r\n请把服务地址改为 https 地址。",
          std::string(extension_texts::kHintTitle), MessageIcon::Warning};
}

std::string confirm_run(std::string_view name, std::string_view address) {
  return "即将下载并运行扩展程序：" + std::string(name) + "\r\n来源：" + std::string(address) +
         "\r\n\r\n请确认您信任此程序。是否下载并运行？";
}

}  // namespace sk::net
