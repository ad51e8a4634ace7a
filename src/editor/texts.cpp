/*
 * Builds the editor messages that carry a run-time value, joining fixed UTF-8 Chinese text with
 * numbers or strings from the caller.
 */
#include "editor/texts.h"

namespace sk::editor::texts {

std::string quick_edit_caption(int selected) {
  std::string caption = "第【";
  // Widened before adding 1, so the largest int cannot overflow; index 0 shows as 1.
  caption += std::to_string(static_cast<long long>(selected) + 1);
  caption += "】行编程动作修改";
  caption += kCaptionSuffix;
  return caption;
}

std::string build_line(std::string_view shuangling, std::string_view build_time) {
  std::string line = "软件构建：";
  line += shuangling;
  line += "，构建时间：";
  line += build_time;
  return line;
}

std::string paste_skipped(size_t pasted, size_t skipped) {
  return "已粘贴 " + std::to_string(pasted) + " 行动作，跳过 " + std::to_string(skipped) + " 行不是动作代码的文字。";
}

}  // namespace sk::editor::texts
