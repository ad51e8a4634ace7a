/*
 * Builds the shell messages that contain a run-time value by joining fixed text with a key name,
 * file name or flag; log lines carry their own line end, while captions and the message-box text
 * do not end in one.
 */
#include "app/shell_texts.h"

#include "app/program_values.h"

namespace sk::texts {

std::string startup_title_line() { return std::string("\r\n") + kTitle + " "; }

// Any nonzero value, negative ones included, is shown as 1.
std::string startup_sync_line(int notice_sync) {
  return notice_sync ? "同步 1\r\n" : "同步 0\r\n";
}

std::string hotkey_failed_line(std::string_view runner, std::string_view key_name) {
  return "[霜岭]热键_" + std::string(runner) + "：" + std::string(key_name) + "注册失败，请检查软件冲突\r\n";
}

std::string settings_write_failed(std::string_view file) {
  return "设置没有保存：无法写入设置文件\r\n" + std::string(file) +
         "\r\n请检查该文件是否只读、被其他程序占用，或所在文件夹不可写入！";
}

std::string settings_write_failed_line(std::string_view file) {
  return "[霜岭]设置_保存：失败，无法写入" + std::string(file) + "\r\n";
}

std::string guaji_caption(std::string_view hotkey_name) {
  return "开始（" + std::string(hotkey_name) + "）";
}

std::string click_title(std::string_view hotkey_name) {
  return "霜岭连点（" + std::string(hotkey_name) + "）";
}

std::string press_title(std::string_view hotkey_name) {
  return "霜岭连按（Alt+" + std::string(hotkey_name) + "）";
}

}  // namespace sk::texts
