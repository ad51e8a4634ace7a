#pragma once
// Profile (INI) files edited in place: names compare case-insensitively for ASCII letters only (a GBK
// trail byte is never folded), the first occurrence of a section or key wins, and writing one key
// changes no other byte of the file. Files hold GBK; this interface speaks UTF-8.
#include <filesystem>
#include <string>
#include <string_view>

namespace sk::ini {

inline constexpr size_t kMaxValueBytes = 10239;  // longer values are cut (in GBK bytes)

// Value of [section] key, or `fallback` when the file, section or key is missing. An empty section or
// key name gives "" without reading the file.
std::string read(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view fallback);

// Replaces the value in place, or appends the key at the end of its section, or appends the section
// (creating the file when needed). The file is replaced atomically. Empty names write nothing.
bool write(const std::filesystem::path& file, std::string_view section, std::string_view key,
           std::string_view value);

// Deletes the key's line; other bytes stay as they were.
bool remove(const std::filesystem::path& file, std::string_view section, std::string_view key);

// The same operations over file content held in memory (GBK bytes), for callers that read many keys.
class Document {
 public:
  Document() = default;
  explicit Document(std::string gbk_bytes);
  static Document load(const std::filesystem::path& file);  // missing file -> empty document
  std::string get(std::string_view section, std::string_view key, std::string_view fallback) const;
  void set(std::string_view section, std::string_view key, std::string_view value);
  bool erase(std::string_view section, std::string_view key);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Writes bytes beside the file and renames over it, so a crash never leaves a truncated file.
bool replace_file_atomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace sk::ini
