#pragma once
// The online services' own texts, exactly as the user sees them. UTF-8.
#include <string_view>

namespace sk::net::texts {

// Title of the box that shows the notice file's broadcast.
inline constexpr std::string_view kBroadcastTitle = "霜岭软件云消息";

}  // namespace sk::net::texts
