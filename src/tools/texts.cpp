/*
 * Composes the log line, position label and coordinate readout from fixed UTF-8 text and decimal
 * numbers.
 */
#include "tools/texts.h"

namespace sk::tools::texts {
namespace {

std::string decimal(int64_t n) { return std::to_string(n); }

}  // namespace

std::string control_log_line(std::string_view handle_text) {
  std::string line = "控制进程句柄：";
  line += handle_text;
  line += "\r\n";
  return line;
}

std::string position_label(Point at) { return "X:" + decimal(at.x) + "/Y:" + decimal(at.y); }

std::string readout_text(Point pointer, std::optional<Point> client_origin) {
  std::string text = "当前屏幕坐标：X：" + decimal(pointer.x) + "，Y：" + decimal(pointer.y);
  // Pointer (100, 50) with origin (300, 20) reads -200 and 30; negative values mean left of or
  // above the client area.
  if (client_origin) {
    // 64-bit differences: a far-off origin never wraps.
    text += "；相对窗口坐标：X：" + decimal(int64_t{pointer.x} - client_origin->x) + "，Y：" +
            decimal(int64_t{pointer.y} - client_origin->y);
  }
  return text;
}

}  // namespace sk::tools::texts
