// fuzz-links: sk_script
// Input: the bytes of a script file (GBK). The one-pass loader must read what the INI store reads,
// count rows as the section expression does, and a saved script must load back as it was.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "script/script_file.h"
#include "support/ini.h"
#include "support/regex.h"
#include "support/text.h"

namespace {

const sk::script::LocalTime kNow{{2024, 3, 5, 14, 20, 31}, true};

// What a saved value reads back as: the INI line ends at the first line break, and blanks around a
// value are not read.
std::string saved_value(std::string_view v) {
  v = v.substr(0, v.find_first_of("\r\n"));
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  return std::string(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const sk::script::LoadedScript loaded = sk::script::load_script_bytes(bytes);
  const size_t count = sk::script::section_count(bytes);
  FUZZ_CHECK(loaded.found && loaded.rows.size() == count);

  // The general INI store, key by key.
  const sk::ini::Document doc(bytes);
  FUZZ_CHECK(loaded.repeat_count == std::to_string(sk::text_to_int(doc.get("config", "round", "0"))));
  for (size_t i = 1; i <= count; ++i) {
    const std::string section = std::to_string(i);
    FUZZ_CHECK(loaded.rows[i - 1].action == doc.get(section, "task", ""));
    FUZZ_CHECK(loaded.rows[i - 1].description == doc.get(section, "task_des", ""));
  }

  // The section expression over the file's text (after a byte-order mark, which is not text).
  sk::regex::Search search;
  const std::string_view text = std::string_view(bytes).starts_with("\xEF\xBB\xBF") ? std::string_view(bytes).substr(3)
                                                                                     : std::string_view(bytes);
  if (search.run("\\[(\\d+)\\]", sk::gbk_to_utf8(text))) FUZZ_CHECK(static_cast<size_t>(search.count()) == count);

  // Save what was loaded and load it again.
  const std::string description = sk::script::description_from_bytes(bytes);
  const std::string saved = sk::script::script_file_bytes(description, loaded.repeat_count, loaded.rows, kNow);
  const sk::script::LoadedScript again = sk::script::load_script_bytes(saved);
  FUZZ_CHECK(again.repeat_count == loaded.repeat_count);
  FUZZ_CHECK(again.rows.size() >= count);  // bracketed numbers in comments and values add rows
  for (size_t i = 0; i < again.rows.size(); ++i) {
    const sk::script::Row want = i < count ? sk::script::Row{saved_value(loaded.rows[i].action),
                                                             saved_value(loaded.rows[i].description)}
                                           : sk::script::Row{};
    FUZZ_CHECK(again.rows[i] == want);
  }
  // The comment block comes back without its empty lines.
  std::string lines;
  for (size_t pos = 0; pos < description.size();) {
    const size_t end = description.find("\r\n", pos);
    FUZZ_CHECK(end != std::string::npos);  // every line it gives ends in CR LF
    if (end > pos) lines.append(description, pos, end - pos).append("\r\n");
    pos = end + 2;
  }
  FUZZ_CHECK(sk::script::description_from_bytes(saved) == lines);
  FUZZ_CHECK(count == 0 || sk::script::is_script_text(saved));
  return 0;
}
