/*
 * Splits pattern lists, finds a script's place in the list and words the deletion message, with
 * plain string work and no file access.
 */
#include "script/library.h"

namespace sk::script {

std::vector<std::string> split_patterns(std::string_view patterns) {
  std::vector<std::string> out;
  size_t start = 0;
  // "a||b" takes start through 0, 2 and 3 to 5, past the end, which stops the loop.
  while (start <= patterns.size()) {
    size_t bar = patterns.find('|', start);
    if (bar == std::string_view::npos) bar = patterns.size();
    if (bar > start) out.emplace_back(patterns.substr(start, bar - start));
    start = bar + 1;
  }
  return out;
}

int select_by_name(const std::vector<std::string>& items, std::string_view name) {
  int found = -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == name) found = static_cast<int>(i);
  return found;
}

std::string delete_message(std::string_view name, bool ok) {
  return "删除脚本配置文件" + std::string(name) + (ok ? "成功" : "失败");
}

}  // namespace sk::script
