#include "script/script_file.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "support/file_name.h"
#include "support/ini.h"

namespace sk::script {
namespace {


std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// The hour as the locale's clock shows it: 0-23, or 1-12 without a marker.
int shown_hour(const LocalTime& now) {
  if (now.hours_24) return now.at.hour;
  const int h = now.at.hour % 12;
  return h == 0 ? 12 : h;
}

std::string two_digits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string four_digits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", v);
  return buf;
}

// An INI line cannot hold a line break: a value ends at its first one.
std::string_view first_line(std::string_view value) { return value.substr(0, value.find_first_of("\r\n")); }

// Editors that save "UTF-8 with BOM" put it first; the INI store skips it too.
std::string_view without_bom(std::string_view bytes) {
  constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  return bytes.starts_with(kUtf8Bom) ? bytes.substr(kUtf8Bom.size()) : bytes;
}

bool read_whole_file(const std::filesystem::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  bytes = std::move(ss).str();
  return !in.bad();
}

}  // namespace

bool time_picture_uses_24_hours(std::string_view picture) {
  if (picture.empty()) return true;
  bool quoted = false;
  for (char c : picture) {
    if (c == '\'') quoted = !quoted;
    else if (!quoted && c == 'H') return true;
  }
  return false;
}

std::string build_time_text(const LocalTime& now) {
  return four_digits(now.at.year) + "-" + two_digits(now.at.month) + "-" + two_digits(now.at.day) + " " +
         two_digits(shown_hour(now)) + ":" + two_digits(now.at.minute) + ":" + two_digits(now.at.second);
}

std::string compact_time_text(const LocalTime& now) {
  return four_digits(now.at.year) + two_digits(now.at.month) + two_digits(now.at.day) +
         two_digits(shown_hour(now)) + two_digits(now.at.minute) + two_digits(now.at.second);
}

std::string default_script_name(const LocalTime& now) { return "zuroro_" + compact_time_text(now) + ".ini"; }

std::filesystem::path script_path(const std::filesystem::path& dir, std::string_view name) {
  std::filesystem::path path = dir.empty() ? dir : dir / "";
  path += std::filesystem::path(std::u8string(name.begin(), name.end()));
  return path;
}

// ---- Load ----------------------------------------------------------------------------------------

namespace {

size_t count_sections(std::string_view gbk) {
  size_t count = 0;
  for (size_t i = 0; i < gbk.size();) {
    if (gbk_char_size(gbk, i) == 2) {
      i += 2;
      continue;
    }
    if (gbk[i++] != '[') continue;
    size_t j = i;
    while (j < gbk.size() && gbk[j] >= '0' && gbk[j] <= '9') ++j;
    if (j > i && j < gbk.size() && gbk[j] == ']') {
      ++count;
      i = j + 1;
    }
  }
  return count;
}

}  // namespace

size_t section_count(std::string_view gbk) { return count_sections(without_bom(gbk)); }

std::string too_large_message(std::string_view name) {
  return std::string(name) + "：脚本过大（最多" + std::to_string(kMaxScriptRows) + "行、" +
         std::to_string(kMaxScriptBytes >> 20) + "MB），未载入！";
}

namespace {

// One pass over the file that keeps only what a load reads: config/round and task, task_des of the
// sections 1 to count. It follows the profile rules of support/ini.h (docs/ini.md) to the letter, so
// the values equal ini::Document's; building that general index for 100,000 sections would cost
// more than the whole load.
class ScriptReader {
 public:
  ScriptReader(std::string_view gbk, size_t count) : sections_(count + 1) {
    for (size_t pos = 0; pos < gbk.size();) {
      const size_t lf = gbk.find('\n', pos);
      const size_t next = lf == std::string_view::npos ? gbk.size() : lf + 1;
      size_t end = lf == std::string_view::npos ? gbk.size() : lf;
      if (end > pos && gbk[end - 1] == '\r') --end;
      line(trim(gbk.substr(pos, end - pos)));
      pos = next;
    }
  }

  // GBK values of section n (1 to count), "" when missing; config/round in UTF-8, "0" when missing.
  std::string_view task(size_t n) const { return cut_value(sections_[n].keys[kTask].value_or("")); }
  std::string_view task_des(size_t n) const { return cut_value(sections_[n].keys[kTaskDes].value_or("")); }
  std::string round() const { return round_ ? gbk_to_utf8(cut_value(*round_)) : std::string("0"); }

 private:
  static constexpr size_t kTask = 0, kTaskDes = 1;
  struct Section {
    bool seen = false;
    std::optional<std::string_view> keys[2];
  };

  static bool blank(char c) { return c == ' ' || c == '\t'; }
  static std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
  }
  // Names compare with the ASCII letters folded; a name holding a GBK pair equals none of ours.
  static bool is_name(std::string_view name, std::string_view lower_name) {
    if (name.size() != lower_name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
      if (ascii_lower(name[i]) != lower_name[i]) return false;
    }
    return true;
  }
  // Values are read up to kMaxValueBytes, never splitting a GBK pair.
  static std::string_view cut_value(std::string_view v) {
    if (v.size() <= ini::kMaxValueBytes) return v;
    size_t i = 0;
    for (;;) {
      const size_t step = gbk_char_size(v, i) == 2 ? 2 : 1;
      if (i + step > ini::kMaxValueBytes) return v.substr(0, i);
      i += step;
    }
  }
  // The section name ends at the last ']' that is a character of its own.
  static size_t closing_bracket(std::string_view line) {
    size_t found = std::string_view::npos;
    for (size_t i = 0; i < line.size();) {
      const size_t n = gbk_char_size(line, i) == 2 ? 2 : 1;
      if (n == 1 && line[i] == ']') found = i;
      i += n;
    }
    return found;
  }
  // 1 to count for a plain decimal name ("1", not "01"), else 0.
  size_t number(std::string_view name) const {
    if (name.empty() || name.size() > 19 || name[0] == '0') return 0;
    size_t n = 0;
    for (const char c : name) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + static_cast<size_t>(c - '0');
    }
    return n < sections_.size() ? n : 0;
  }

  void line(std::string_view line) {
    if (line.empty() || line.front() == ';') return;
    if (line.front() == '[') {
      const size_t close = closing_bracket(line);
      if (close != std::string_view::npos) {
        header(trim(line.substr(1, close - 1)));
        return;
      }
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || (!in_config_ && current_ == nullptr)) return;
    const std::string_view name = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    if (in_config_) {
      if (!round_ && is_name(name, "round")) round_ = value;
    } else if (is_name(name, "task")) {
      if (!current_->keys[kTask]) current_->keys[kTask] = value;
    } else if (is_name(name, "task_des")) {
      if (!current_->keys[kTaskDes]) current_->keys[kTaskDes] = value;
    }
  }

  // Only the first section of a name counts; a repeated one is skipped whole.
  void header(std::string_view name) {
    in_config_ = false;
    current_ = nullptr;
    if (is_name(name, "config")) {
      in_config_ = !config_seen_;
      config_seen_ = true;
    } else if (const size_t n = number(name); n != 0 && !sections_[n].seen) {
      sections_[n].seen = true;
      current_ = &sections_[n];
    }
  }

  std::vector<Section> sections_;
  Section* current_ = nullptr;
  bool in_config_ = false;
  bool config_seen_ = false;
  std::optional<std::string_view> round_;
};

LoadedScript too_large_script() {
  LoadedScript script;
  script.found = true;
  script.too_large = true;
  return script;
}

}  // namespace

LoadedScript load_script_bytes(std::string gbk_bytes) {
  const std::string_view text = without_bom(gbk_bytes);
  const size_t count = count_sections(text);
  if (count > kMaxScriptRows) return too_large_script();
  const ScriptReader reader(text, count);
  LoadedScript script;
  script.found = true;
  script.repeat_count = std::to_string(text_to_int(reader.round()));
  // All values in one conversion: a value never holds a line feed, and a line feed is never part of
  // a GBK pair, so each converts joined with line feeds exactly as it would alone.
  std::string joined;
  joined.reserve(text.size());
  for (size_t i = 1; i <= count; ++i) joined.append(reader.task(i)).append("\n").append(reader.task_des(i)).append("\n");
  const std::string utf8 = gbk_to_utf8(joined);
  size_t pos = 0;
  const auto next_value = [&](std::string& value) {
    const size_t lf = utf8.find('\n', pos);
    value.assign(utf8, pos, lf - pos);
    pos = lf + 1;
  };
  script.rows.resize(count);
  for (Row& row : script.rows) {
    next_value(row.action);
    next_value(row.description);
  }
  return script;
}

LoadedScript load_script(const std::filesystem::path& dir, std::string_view name) {
  const std::filesystem::path file = script_path(dir, name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return {};
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (!ec && size > kMaxScriptBytes) return too_large_script();
  // An unreadable file loads as an empty one; one that grew since it was measured is read up to the
  // size measured, so the limit holds.
  std::string bytes(ec ? 0 : static_cast<size_t>(size), '\0');
  std::ifstream in(file, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(in ? bytes.size() : static_cast<size_t>(in.gcount()));
  return load_script_bytes(std::move(bytes));
}

// ---- Save ----------------------------------------------------------------------------------------

bool accepts_script_name(std::string_view name) {
  const std::string folded = lower_ascii(name);
  return !folded.empty() && folded.find(".ini") != std::string::npos &&
         folded.find("zuroro") != std::string::npos;
}

std::string script_file_bytes(std::string_view description, std::string_view repeat,
                              std::span<const Row> rows, const LocalTime& now) {
  std::string text;
  for (size_t pos = 0; pos < description.size();) {
    const size_t end = std::min(description.find_first_of("\r\n", pos), description.size());
    if (end > pos) text.append("# ").append(description.substr(pos, end - pos)).append("\r\n");
    pos = end + (description.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  text += "\r\n\r\n";
  text.append("[config]\r\nshuangling=").append(kBuildTitle);
  text.append("\r\nbuild_time=").append(build_time_text(now));
  text.append("\r\nround=").append(first_line(repeat)).append("\r\n");
  for (size_t n = 0; n < rows.size(); ++n) {
    text.append("[").append(std::to_string(n + 1)).append("]\r\ntask=").append(first_line(rows[n].action));
    text.append("\r\ntask_des=").append(first_line(rows[n].description)).append("\r\n");
  }
  return utf8_to_gbk(text);
}

std::optional<Message> unsaveable_text_question(std::string_view description, std::span<const Row> rows) {
  const auto ask = [](std::string_view where, size_t line) {
    return Message{std::string(where) + "第 " + std::to_string(line) + " 行含有无法保存的字符，是否用“?”代替后保存？",
                   std::string(kSaveMessageTitle), MessageIcon::Warning};
  };
  for (size_t n = 0; n < rows.size(); ++n) {
    if (!gbk_can_hold(first_line(rows[n].action)) || !gbk_can_hold(first_line(rows[n].description)))
      return ask("", n + 1);
  }
  size_t line = 0;
  for (size_t pos = 0; pos < description.size();) {
    const size_t end = std::min(description.find_first_of("\r\n", pos), description.size());
    ++line;
    if (!gbk_can_hold(description.substr(pos, end - pos))) return ask("脚本说明", line);
    pos = end + (description.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return std::nullopt;
}

std::optional<Message> refused_script_name(std::string_view name) {
  // "..\x.ini" would land in the parent folder, where the script list never shows it.
  if (name.empty() || is_plain_file_name(name)) return std::nullopt;
  return Message{std::string(name) + std::string(kNameRefusedSuffix), std::string(kNameRefusedTitle), MessageIcon::Warning};
}

std::optional<Message> replace_question(const std::filesystem::path& dir, std::string_view name) {
  if (refused_script_name(name) || !accepts_script_name(name)) return std::nullopt;
  return replace_file_question(script_path(dir, name), name);
}

std::optional<Message> replace_file_question(const std::filesystem::path& file, std::string_view name) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  return Message{std::string(name) + " 已存在，是否替换？", std::string(kSaveMessageTitle), MessageIcon::Warning};
}

SaveResult save_script(const std::filesystem::path& dir, std::string_view name, std::string_view description,
                       std::string_view repeat, std::span<const Row> rows, const LocalTime& now) {
  SaveResult result;
  if (auto refusal = refused_script_name(name)) {
    result.name_refused = true;
    result.name = name;
    result.message = std::move(*refusal);
    return result;
  }
  result.name = accepts_script_name(name) ? std::string(name) : default_script_name(now);
  result.saved = ini::replace_file_atomically(script_path(dir, result.name),
                                              script_file_bytes(description, repeat, rows, now));
  result.message.text = result.name + std::string(result.saved ? kSavedSuffix : kWriteFailedSuffix);
  result.message.title = kSaveMessageTitle;
  result.message.icon = MessageIcon::Information;
  return result;
}

// ---- Description and downloads -------------------------------------------------------------------

std::string description_from_bytes(std::string_view gbk) {
  std::string out;
  // '#', CR and LF are never part of a GBK pair, so lines can be cut on the bytes.
  for (size_t line = 0; line < gbk.size();) {
    const size_t lf = gbk.find('\n', line);
    const size_t next = lf == std::string_view::npos ? gbk.size() : lf + 1;
    if (gbk[line] == '#') {
      std::string_view rest = gbk.substr(line + 1, next - line - 1);
      rest = rest.substr(0, rest.find_first_of("\r\n"));
      if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      out.append(gbk_to_utf8(rest)).append("\r\n");
    }
    line = next;
  }
  return out;
}

std::string read_description(const std::filesystem::path& dir, std::string_view name) {
  std::string bytes;
  if (!read_whole_file(script_path(dir, name), bytes)) return {};
  return description_from_bytes(bytes);
}

bool is_script_text(std::string_view bytes) { return contains_ignoring_ascii_case(bytes, "task"); }

}  // namespace sk::script
