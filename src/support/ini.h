#pragma once
// Profile (INI) files edited in place: names compare case-insensitively for ASCII letters only (a GBK
// trail byte is never folded), the first occurrence of a section or key wins, and writing one key
// changes no other byte of the file. Files hold GBK; this interface speaks UTF-8.
// Line rules: "[name]" starts a section, "name=value" is a key, a line starting with ';' is a
// comment; blanks (space, tab) around names and values are trimmed; CR LF or LF line ends; lines we
// add end in CR LF. A leading UTF-8 byte-order mark is skipped on reading and kept on writing.
// docs/ini.md has the full rules and how they compare with the system's.
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace sk::ini {

// Longer values are cut there, in GBK bytes; a character that would be split is left out whole.
inline constexpr size_t kMaxValueBytes = 10239;

// Value of [section] key, or `fallback` when the file, section or key is missing. An empty section or
// key name gives "" without reading the file.
std::string read(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view fallback);

// Replaces the value in place, or appends the key after the last key line of its section, or appends
// the section (creating the file when needed). The file is replaced atomically. Empty names (and
// names holding a line break) write nothing and give false; a value is written up to its first line
// break. An existing file that cannot be read is left alone (false).
bool write(const std::filesystem::path& file, std::string_view section, std::string_view key,
           std::string_view value);

// Deletes the key's line; other bytes stay as they were. A missing key or file is not an error (true,
// nothing written); empty names give false.
bool remove(const std::filesystem::path& file, std::string_view section, std::string_view key);

// One key to write (UTF-8).
struct Entry {
  std::string_view section, key, value;
};

// The same operations over file content held in memory (GBK bytes), for callers that read many keys.
class Document {
 public:
  Document() = default;
  explicit Document(std::string gbk_bytes);
  static Document load(const std::filesystem::path& file);  // missing file -> empty document
  std::string get(std::string_view section, std::string_view key, std::string_view fallback) const;
  void set(std::string_view section, std::string_view key, std::string_view value);
  // The bytes set() would give for each entry in turn, in one pass over the document: writing N
  // keys costs O(N + size), where N calls of set() re-index N times.
  void set_all(std::span<const Entry> entries);
  bool erase(std::string_view section, std::string_view key);
  const std::string& bytes() const { return bytes_; }

 private:
  struct Index;
  void reindex();
  std::string bytes_;
  std::shared_ptr<const Index> index_;  // where every section and first key sits in bytes_
};

// Writes bytes beside the file and renames over it, so a crash never leaves a truncated file. A link
// is written through to the file it names; the replaced file keeps its attributes and security; a
// read-only file is not written (false).
bool replace_file_atomically(const std::filesystem::path& file, std::string_view bytes);

namespace detail {
// Platform seam (ini_native.cpp / ini_win.cpp).
bool write_file_flushed(const std::filesystem::path& file, std::string_view bytes);  // to the disk
// Replaces `to` (keeping its attributes and security where the system has them) or creates it.
bool move_file_over(const std::filesystem::path& from, const std::filesystem::path& to);
// The file a path names once every link is followed; the path itself when it names no link (or
// nothing yet).
std::filesystem::path final_path(const std::filesystem::path& file);
bool read_only(const std::filesystem::path& file);  // false for a missing file
}  // namespace detail

}  // namespace sk::ini
