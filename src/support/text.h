#pragma once
// Text helpers shared by every subsystem. Program text is UTF-8; files and the log boundary use GBK
// (code page 936).
#include <cstdint>
#include <string>
#include <string_view>

namespace sk {

// GBK <-> UTF-8. Unmappable characters become '?'. The Windows build uses code page 936 through the
// system, the native build iconv CP936, so both sides agree on the same table.
std::string gbk_to_utf8(std::string_view gbk);
std::string utf8_to_gbk(std::string_view utf8);

// Optional leading blanks, optional sign, decimal digits up to the first other character;
// no digits gives 0 ("7x" -> 7). Saturates at the 32-bit limits.
int32_t text_to_int(std::string_view text);

// Fractional values become integers by truncation toward zero; out-of-range values saturate.
int32_t float_to_int(double value);

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// 2024年5月6日13时5分9秒 / 2024年5月6日13时5分 / 2024年5月6日13时 / 2024年5月6日.
std::string format_datetime(const DateTime& t);

}  // namespace sk
