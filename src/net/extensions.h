#pragma once
// What the extension centre decides before anything touches the disk or the network: the action of
// an offer's type, where a "run" extension may come from, the downloaded list's file patterns, and
// the boxes it shows.
#include <string>
#include <string_view>

#include "support/message.h"

namespace sk::net {

// The downloaded list: pattern by pattern in this order.
inline constexpr std::string_view kLocalExtensionPatterns = "*.exe|*.com|*.bat|*.cmd|*.py|*.vbs|*.msi";

enum class ExtensionAction { kShowAddress, kOpenPage, kRun, kNone };
// "down", "browser", "run" in any case (the offers are found ignoring case).
ExtensionAction extension_action(std::string_view type);

// A program fetched from the network and then started must come over https: anyone on the path could
// swap a plain download. Plain http is left for this machine only (127.0.0.1, localhost).
bool run_download_allowed(std::string_view url);

// True when the status line of raw response headers reports success (2xx): an error page the
// service answers with is not the program asked for.
bool is_success_status(std::string_view raw_headers);

// Modes that open the file itself; an empty mode opens the extension directory instead.
inline bool opens_file(std::string_view mode) { return !mode.empty(); }

namespace extension_texts {
inline constexpr std::string_view kHintTitle = "霜岭软件提示";
inline constexpr std::string_view kThreadTitle = "霜岭挂机提示";
inline constexpr std::string_view kThreadFailed = "应用中心创建线程失败，请稍后重试或重新启动软件！";
inline constexpr std::string_view kAddressTitle = "网址已为您准备好，请复制到浏览器打开";
inline constexpr std::string_view kConfirmTitle = "霜岭软件温馨提示";
}  // namespace extension_texts

std::string address_prompt(std::string_view name);  // name + " 访问地址"
Message directory_failed(std::string_view directory);
Message download_succeeded();
Message download_failed(std::string_view file);
// Our own refusals and the question before a first start.
Message unsafe_name(std::string_view name);
Message insecure_address(std::string_view name, std::string_view address);
// The address redirected to `target`, outside its origin or to plain http: nothing was written.
Message redirect_refused(std::string_view name, std::string_view address, std::string_view target);
// The offer came with a notice fetched over plain http from another machine: anyone on the way
// could have put it there. Offline (no service base) nothing is downloaded either: the offer comes
// from an earlier notice of a service no longer named, and offline makes no request.
Message unprotected_notice(std::string_view name, bool offline);
// The question before a first start, naming the address the program's bytes came from.
std::string confirm_run(std::string_view name, std::string_view address);

}  // namespace sk::net
