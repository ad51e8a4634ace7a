/*
 * Joins run-time values, such as a pass count, a seed, a thread handle or a hotkey name, to fixed
 * wording for the log and captions, and checks the repeat count.
 */
#include "playback/texts.h"

#include "support/text.h"

namespace sk::playback::texts {

std::string pass_count_title(int passes) {
  return "注释（累计" + std::to_string(passes) + "次）";
}

std::string seed_line(uint32_t seed) { return std::string(kSeed) + std::to_string(seed) + "\r\n"; }

namespace {
std::string start_line(std::string_view area, std::string_view mode, std::optional<uint64_t> handle) {
  std::string line = std::string(area) + "启动_挂机：" + std::string(mode);
  // Success means a handle is present; its value is not examined, so a present 0 would be logged
  // as success too.
  line += handle ? "，成功" + std::to_string(*handle) : std::string("，失败");
  return line + "\r\n";
}
}  // namespace

std::string program_start_line(Origin origin, std::optional<uint64_t> thread_handle) {
  return start_line(origin == Origin::Toggle ? "[任务]" : "[计划]", "编程模式", thread_handle);
}

std::string generic_start_line(std::optional<uint64_t> thread_handle) {
  return start_line("[任务]", "通用模式", thread_handle);
}

std::string running_caption(std::string_view hotkey_name) {
  return "停止（" + std::string(hotkey_name) + "）";
}

std::optional<std::string> corrected_repeat_text(std::string_view text) {
  // "-3" becomes "0", while "0" and "5" give nullopt.
  if (text_to_int(text) < 0) return "0";
  return std::nullopt;
}

}  // namespace sk::playback::texts
