#pragma once
// UTF-8 <-> UTF-16 at the Win32 boundary (only W functions are called).
#include <string>
#include <string_view>

namespace sk {
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);
}  // namespace sk
