// fuzz-links: sk_script
// Input: a row's text. A screen row that reads is never an action line and formats back to itself;
// and a picture row made from the input's bytes as its file name reads back exactly when the name is
// a plain UTF-8 file name, stays out of the older rule's reach, and reads as nothing otherwise.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "script/action_line.h"
#include "script/screen_row.h"
#include "script/window_row.h"
#include "support/file_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view row(reinterpret_cast<const char*>(data), size);
  if (const auto s = sk::script::parse_screen_row(row)) {
    FUZZ_CHECK(!sk::script::parse_action_line(row));
    FUZZ_CHECK(!sk::script::parse_window_row(row));
    FUZZ_CHECK(s->tolerance >= 0 && s->tolerance <= 255 && s->wait >= 0 && s->delay >= 0);
    FUZZ_CHECK(s->kind == sk::script::ScreenKind::Pixel || sk::is_plain_file_name(s->file));
    FUZZ_CHECK(sk::script::parse_screen_row(sk::script::format_screen_row(*s)) == s);
    FUZZ_CHECK(!sk::script::describe_screen_row(*s).empty());
  }

  sk::script::ScreenRow made;
  made.kind = sk::script::ScreenKind::Picture;
  made.file = std::string(row.size() > 12 ? row.substr(12) : std::string_view());
  made.x1 = fuzz_number(row, 0);
  made.y1 = fuzz_number(row, 4);
  made.x2 = made.x1 < INT32_MAX ? made.x1 + 1 : made.x1;
  made.y2 = made.y1 < INT32_MAX ? made.y1 + 1 : made.y1;
  made.tolerance = static_cast<int>(size % 256);
  made.wait = fuzz_number(row, 8) & 0x7FFFFFFF;
  made.action = static_cast<int>(size % 3);
  made.delay = static_cast<int32_t>(size);
  const std::string line = sk::script::format_screen_row(made);
  FUZZ_CHECK(!sk::script::parse_action_line(line));
  const bool readable = made.x2 > made.x1 && made.y2 > made.y1 && sk::is_plain_file_name(made.file) &&
                        sk::script::percent_decode(sk::script::percent_encode(made.file)).has_value();
  FUZZ_CHECK(sk::script::parse_screen_row(line) == (readable ? std::optional(made) : std::nullopt));
  return 0;
}
