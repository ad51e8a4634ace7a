#pragma once
// File names the program makes from what a user typed or a service sent.
#include <string_view>

namespace sk {

// True when `name` (UTF-8) names a file inside the directory it is joined to and nothing else: no
// separators, drive or stream colons, wildcards or control characters, not "." or "..", no trailing
// dot or space (the system drops them), and no device name (CON, NUL, COM1, ... whatever follows the
// first dot), which the system maps to a device in every directory.
bool is_plain_file_name(std::string_view name);

}  // namespace sk
