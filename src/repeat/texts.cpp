/*
 * Builds the repeaters' log lines: the four start and stop lines share dated(), which adds the
 * date-time and CR LF to a fixed head, while worker_line writes the slot and handle numbers
 * without a time.
 */
#include "repeat/texts.h"

namespace sk::repeat::texts {
namespace {
std::string dated(std::string_view head, const DateTime& now) {
  return std::string(head) + format_datetime(now) + "\r\n";
}
}  // namespace

std::string timer_start_line(const DateTime& now) { return dated("[连按]定时器_启动：", now); }
std::string timer_stop_line(const DateTime& now) { return dated("[连按]定时器_停止：", now); }
std::string thread_start_line(const DateTime& now) { return dated("[连按]多线程_启动：", now); }
std::string thread_stop_line(const DateTime& now) { return dated("[连按]多线程_停止：", now); }

std::string worker_line(int slot, uint64_t handle) {
  return "[连按]多线程_创建" + std::to_string(slot) + "：" + std::to_string(handle) + "\r\n";
}

}  // namespace sk::repeat::texts
