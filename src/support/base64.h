#pragma once
// Base64 with the standard alphabet, as the repository-contents service sends and takes file bodies.
#include <optional>
#include <string>
#include <string_view>

namespace sk {

// The last group filled with "=", no line breaks.
std::string base64_encode(std::string_view bytes);
// Strict: groups of four characters of the standard alphabet, "=" only as the last one or two
// characters; nothing for anything else (line breaks included: callers drop them first).
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace sk
