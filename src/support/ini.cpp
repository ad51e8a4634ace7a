#include "support/ini.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "support/text.h"

namespace sk::ini {
namespace {

constexpr size_t npos = std::string::npos;

// Editors that save "UTF-8 with BOM" put these bytes first; as GBK they would swallow the '[' of the
// first line.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

size_t bom_size(std::string_view bytes) { return bytes.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0; }

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Case-folded form of a GBK name: ASCII letters fold, both bytes of a GBK pair stay as they are
// (a trail byte may look like 'A'..'Z').
std::string fold(std::string_view gbk) {
  std::string out(gbk);
  for (size_t i = 0; i < out.size();) {
    const size_t n = gbk_char_size(out, i);
    if (n == 2) {
      i += 2;
      continue;
    }
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
    ++i;
  }
  return out;
}

// The last ']' that is a character of its own, not the trail byte of a GBK pair.
size_t closing_bracket(std::string_view line) {
  size_t found = npos;
  for (size_t i = 0; i < line.size();) {
    const size_t n = gbk_char_size(line, i);
    if (n != 2 && line[i] == ']') found = i;
    i += n == 2 ? 2 : 1;
  }
  return found;
}

// A name as the caller gave it, in GBK and trimmed; nullopt when it cannot name anything.
std::optional<std::string> api_name(std::string_view utf8) {
  std::string gbk(trim(utf8_to_gbk(utf8)));
  if (gbk.empty() || gbk.find_first_of("\r\n") != npos) return std::nullopt;
  return gbk;
}

std::string_view cut_value(std::string_view v) {
  if (v.size() <= kMaxValueBytes) return v;
  size_t i = 0;
  while (i < kMaxValueBytes) {
    const size_t n = gbk_char_size(v, i);
    if (i + (n == 2 ? 2 : 1) > kMaxValueBytes) break;
    i += n == 2 ? 2 : 1;
  }
  return v.substr(0, i);
}

enum class FileState { Missing, Read, Unreadable };

FileState read_file(const std::filesystem::path& file, std::string& bytes) {
  std::error_code ec;
  const auto st = std::filesystem::status(file, ec);
  if (st.type() == std::filesystem::file_type::not_found) return FileState::Missing;
  if (ec || st.type() != std::filesystem::file_type::regular) return FileState::Unreadable;
  std::ifstream in(file, std::ios::binary);
  if (!in) return FileState::Unreadable;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return FileState::Unreadable;
  bytes = std::move(ss).str();
  return FileState::Read;
}

}  // namespace

struct Document::Index {
  struct Key {
    size_t line_begin, line_next;    // the whole line with its line end
    size_t value_begin, value_end;   // the trimmed value
  };
  struct Section {
    size_t insert_at;                // after the last key line (or the header line)
    bool insert_needs_line_end;      // that line is the last one and has no line end
    std::unordered_map<std::string, Key> keys;  // folded name -> first occurrence
  };
  std::unordered_map<std::string, Section> sections;  // folded name -> first occurrence

  const Key* find(std::string_view section, std::string_view key) const {
    const auto s = sections.find(fold(section));
    if (s == sections.end()) return nullptr;
    const auto k = s->second.keys.find(fold(key));
    return k == s->second.keys.end() ? nullptr : &k->second;
  }
};

Document::Document(std::string gbk_bytes) : bytes_(std::move(gbk_bytes)) { reindex(); }

void Document::reindex() {
  auto index = std::make_shared<Index>();
  const std::string_view all = bytes_;
  Index::Section* current = nullptr;  // null: before the first section, or a repeated/unnamed one
  for (size_t pos = bom_size(all); pos < all.size();) {
    const size_t lf = all.find('\n', pos);
    const size_t next = lf == npos ? all.size() : lf + 1;
    size_t end = lf == npos ? all.size() : lf;
    if (end > pos && all[end - 1] == '\r') --end;
    const std::string_view line = trim(all.substr(pos, end - pos));
    const size_t begin = pos;
    pos = next;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const size_t close = closing_bracket(line);
      if (close != npos) {
        const std::string name = fold(trim(line.substr(1, close - 1)));
        current = nullptr;
        if (!name.empty() && !index->sections.count(name)) {
          current = &index->sections[name];
          current->insert_at = next;
          current->insert_needs_line_end = lf == npos;
        }
        continue;
      }
    }
    const size_t eq = line.find('=');  // '=' is never a GBK trail byte
    if (eq == npos || current == nullptr) continue;
    const std::string_view name = trim(line.substr(0, eq));
    if (name.empty()) continue;
    const std::string_view value = trim(line.substr(eq + 1));
    // An empty value is filled in at the end of the line, after any blanks that follow '='.
    const size_t value_begin = value.empty() ? end : static_cast<size_t>(value.data() - all.data());
    current->keys.try_emplace(fold(name), Index::Key{begin, next, value_begin, value_begin + value.size()});
    current->insert_at = next;
    current->insert_needs_line_end = lf == npos;
  }
  index_ = std::move(index);
}

Document Document::load(const std::filesystem::path& file) {
  std::string bytes;
  read_file(file, bytes);
  return Document(std::move(bytes));
}

std::string Document::get(std::string_view section, std::string_view key, std::string_view fallback) const {
  const auto s = api_name(section);
  const auto k = api_name(key);
  if (!s || !k) return {};
  const Index::Key* found = index_ ? index_->find(*s, *k) : nullptr;
  if (!found) return std::string(fallback);
  const std::string_view value(bytes_.data() + found->value_begin, found->value_end - found->value_begin);
  return gbk_to_utf8(cut_value(value));
}

void Document::set(std::string_view section, std::string_view key, std::string_view value) {
  const Entry one{section, key, value};
  set_all({&one, 1});
}

void Document::set_all(std::span<const Entry> entries) {
  if (!index_) reindex();
  // New keys of one section, in the order first set; a key set again keeps its place.
  struct NewKeys {
    std::vector<std::pair<std::string, std::string>> lines;  // name as first spelled, GBK value
    std::unordered_map<std::string, size_t> at;               // folded name -> index in lines
    void set(std::string name, std::string value) {
      const auto [it, fresh] = at.try_emplace(fold(name), lines.size());
      if (fresh) lines.emplace_back(std::move(name), std::move(value));
      else lines[it->second].second = std::move(value);
    }
  };
  std::unordered_map<const Index::Key*, std::string> replaced;   // existing key -> its last value
  std::unordered_map<const Index::Section*, NewKeys> added;      // existing section -> keys it gains
  std::vector<std::pair<std::string, NewKeys>> appended;         // new sections, in first-use order
  std::unordered_map<std::string, size_t> appended_at;           // folded name -> index in appended
  for (const Entry& e : entries) {
    const auto s = api_name(e.section);
    const auto k = api_name(e.key);
    if (!s || !k) continue;
    std::string v = utf8_to_gbk(e.value.substr(0, e.value.find_first_of("\r\n")));
    const std::string folded = fold(*s);
    if (const auto sec = index_->sections.find(folded); sec != index_->sections.end()) {
      if (const auto found = sec->second.keys.find(fold(*k)); found != sec->second.keys.end())
        replaced[&found->second] = std::move(v);
      else
        added[&sec->second].set(*k, std::move(v));
      continue;
    }
    const auto [it, fresh] = appended_at.try_emplace(folded, appended.size());
    if (fresh) appended.emplace_back(*s, NewKeys{});
    appended[it->second].second.set(*k, std::move(v));
  }

  // Every change in place is a splice at a distinct position: a value inside its line, or new key
  // lines at the start of the line after a section's last key.
  struct Splice {
    size_t at, erase;
    std::string text;
  };
  std::vector<Splice> splices;
  for (auto& [key, v] : replaced) {
    const size_t size = key->value_end - key->value_begin;
    if (bytes_.compare(key->value_begin, size, v) != 0) splices.push_back({key->value_begin, size, std::move(v)});
  }
  const auto key_lines = [](const NewKeys& keys) {
    std::string text;
    for (const auto& [name, value] : keys.lines) text += name + "=" + value + "\r\n";
    return text;
  };
  for (const auto& [section, keys] : added)
    splices.push_back({section->insert_at, 0, (section->insert_needs_line_end ? "\r\n" : "") + key_lines(keys)});
  if (splices.empty() && appended.empty()) return;
  std::sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.at < b.at; });

  std::string out;
  out.reserve(bytes_.size() + 64 * entries.size());
  size_t from = 0;
  for (const Splice& sp : splices) {
    out.append(bytes_, from, sp.at - from).append(sp.text);
    from = sp.at + sp.erase;
  }
  out.append(bytes_, from);
  for (const auto& [name, keys] : appended) {
    if (out.size() > bom_size(out) && out.back() != '\n') out += "\r\n";
    out += "[" + name + "]\r\n" + key_lines(keys);
  }
  bytes_ = std::move(out);
  reindex();
}

bool Document::erase(std::string_view section, std::string_view key) {
  const auto s = api_name(section);
  const auto k = api_name(key);
  if (!s || !k || !index_) return false;
  const Index::Key* found = index_->find(*s, *k);
  if (!found) return false;
  bytes_.erase(found->line_begin, found->line_next - found->line_begin);
  reindex();
  return true;
}

std::string read(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view fallback) {
  if (!api_name(section) || !api_name(key)) return {};
  return Document::load(file).get(section, key, fallback);
}

namespace {

// Loads, applies `change` and writes back only when a byte changed.
template <typename Change>
bool edit(const std::filesystem::path& file, Change change) {
  std::string bytes;
  const FileState state = read_file(file, bytes);
  if (state == FileState::Unreadable) return false;
  Document doc(std::move(bytes));
  const std::string before = doc.bytes();
  change(doc);
  if (doc.bytes() == before && state == FileState::Read) return true;
  if (doc.bytes().empty() && state == FileState::Missing) return true;
  return replace_file_atomically(file, doc.bytes());
}

}  // namespace

bool write(const std::filesystem::path& file, std::string_view section, std::string_view key,
           std::string_view value) {
  if (!api_name(section) || !api_name(key)) return false;
  return edit(file, [&](Document& d) { d.set(section, key, value); });
}

bool remove(const std::filesystem::path& file, std::string_view section, std::string_view key) {
  if (!api_name(section) || !api_name(key)) return false;
  return edit(file, [&](Document& d) { d.erase(section, key); });
}

bool replace_file_atomically(const std::filesystem::path& link_or_file, std::string_view bytes) {
  // A link is written through: the file it names is replaced and the link stays a link. A read-only
  // file is the user's "do not write": it is not made writable behind their back.
  const std::filesystem::path file = detail::final_path(link_or_file);
  if (detail::read_only(file)) return false;
  // Beside the file (same volume, so the rename is atomic), with a name no other writer picks.
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  std::filesystem::path temp = file;
  temp += ".~" + std::to_string(stamp % 1000000007) + "-" + std::to_string(counter++) + ".tmp";
  std::error_code ec;
  if (detail::write_file_flushed(temp, bytes) && detail::move_file_over(temp, file)) return true;
  std::filesystem::remove(temp, ec);
  return false;
}

}  // namespace sk::ini
