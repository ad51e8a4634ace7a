#pragma once
// The repeaters' own texts: items, messages and log lines, exactly as the user sees them. UTF-8.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/text.h"

namespace sk::repeat::texts {

// Auto-clicker.
// Items of 组合框_连点鼠标类型 in index order: left, middle, right.
inline constexpr std::array<std::string_view, 3> kButtonItems = {"左键单击", "中键单击", "右键单击"};
inline constexpr std::string_view kWarmTitle = "霜岭软件温馨提示";
inline constexpr std::string_view kClickSaved =
    "您的连点设置已经保存完毕，请退出软件后，重新运行软件以便生效！";
inline constexpr std::string_view kClickHelp = "只需要您在左侧输入框，按下您想控制的键即可";
// Item 0 of the sound preview 组合框4; items 1 to 6 are the effects' names.
inline constexpr std::string_view kSoundPrompt = "请选择要试听的音效";

// Auto key-presser.
// Items of 组合框_连按键盘模式: 0 multi-thread, 1 timer.
inline constexpr std::array<std::string_view, 2> kModeItems = {"使用多线程模式", "使用定时器模式"};
inline constexpr std::string_view kModeSaved = "您的设置已经保存完毕，下次运行软件生效！";

// "[连按]定时器_启动：" / "定时器_停止" / "多线程_启动" / "多线程_停止" + date-time + CR LF.
std::string timer_start_line(const DateTime& now);
std::string timer_stop_line(const DateTime& now);
std::string thread_start_line(const DateTime& now);
std::string thread_stop_line(const DateTime& now);
// "[连按]多线程_创建N：" + the thread handle's value in decimal + CR LF; a failed creation writes 0.
std::string worker_line(int slot, uint64_t handle);

}  // namespace sk::repeat::texts
