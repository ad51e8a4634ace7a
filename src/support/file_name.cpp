/*
 * Checks a name in stages: length and dot names, forbidden bytes, trailing characters, then device
 * names on the part before the first dot.
 */
#include "support/file_name.h"

#include <array>
#include <string>

#include "support/text.h"

namespace sk {

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name) {
    // Unsigned, so UTF-8 bytes from 0x80 up do not turn negative and fail the control-character
    // test.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) return false;
  }
  if (name.back() == '.' || name.back() == ' ') return false;
  // "nul .txt" gives "nul " and, once the blanks are trimmed, matches NUL.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (auto d : kDevices)
    if (equal_ignoring_ascii_case(base, d)) return false;
  // "com1.log" is refused, while "COM10" has five characters and passes.
  const bool numbered_port = base.size() == 4 && (equal_ignoring_ascii_case(base.substr(0, 3), "COM") ||
                                                  equal_ignoring_ascii_case(base.substr(0, 3), "LPT"));
  return !(numbered_port && base[3] >= '0' && base[3] <= '9');
}

}  // namespace sk
