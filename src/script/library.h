#pragma once
// The script library: the script files of the program directory, as the drop-down list shows them.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sk::script {

inline constexpr std::string_view kScriptPattern = "zuroro*.ini";

// "*.exe|*.com" -> {"*.exe", "*.com"}; empty pieces are dropped.
std::vector<std::string> split_patterns(std::string_view patterns);

// Index of the last item equal to name (exact, letter case included), or -1.
int select_by_name(const std::vector<std::string>& items, std::string_view name);

// "删除脚本配置文件" + name + "成功" / "失败".
std::string delete_message(std::string_view name, bool ok);
inline constexpr std::string_view kDeleteTitle = "霜岭软件提醒";

struct FindOptions {
  bool include_directory = false;  // prefix each name with the directory (and a separator)
  bool recurse = false;            // then search subdirectories, after the directory's own matches
  std::function<void()> between_entries;  // run after every entry (the UI thread serves its messages)
};

// Windows only (find_files_win.cpp): names of the entries of dir matching each pattern in turn, with the platform's wildcard matching
// (letter case ignored), in the order the file system returns them, unsorted.
std::vector<std::string> find_files(const std::filesystem::path& dir, std::string_view patterns,
                                    const FindOptions& options = {});

// find_files(dir, "zuroro*.ini"), names only.
std::vector<std::string> list_scripts(const std::filesystem::path& dir,
                                      const std::function<void()>& between_entries = {});

}  // namespace sk::script
