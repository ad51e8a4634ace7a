#pragma once
// The window tools' own texts: captions, messages and the lines they compose, exactly as the user
// sees them. UTF-8.
#include <optional>
#include <string>
#include <string_view>

#include "support/message.h"
#include "tools/geometry.h"

namespace sk::tools {

using sk::Message;
using sk::MessageIcon;

namespace texts {

// The external window control window.
inline constexpr std::string_view kControlWindowButton = "外部窗口控制模块";  // 按钮10 of the main window
inline constexpr std::string_view kControlWindowCaption = "霜岭外部窗口控制模块";
inline constexpr std::string_view kControlInstruction = "请将左侧图标拖拽到您想控制的窗口即可控制指定窗口";
inline constexpr std::string_view kTransparencyGroup = "窗口透明度";
inline constexpr std::string_view kPositionGroup = "窗口位置";
inline constexpr std::string_view kMakeTranslucent = "透明化";  // 按钮10
inline constexpr std::string_view kBackToNormal = "恢复正常";   // 按钮11
inline constexpr std::string_view kPickFirst = "请先拖动图标到您想控制的窗口上后才可以使用本功能";
inline constexpr std::string_view kPickFirstTitle = "霜岭提醒";

// The pointer tools of the mouse-move dialog.
inline constexpr std::string_view kRelativeOption = "显示相对窗口坐标";  // 选择框2
inline constexpr std::string_view kMeasureFirst = "请先用右侧的十字箭拖拽到你想测量的窗口上";
inline constexpr std::string_view kMeasureFirstTitle = "霜岭软件提示";

// "控制进程句柄：" + the handle box's text + CR LF, logged by "透明化" before any check.
std::string control_log_line(std::string_view handle_text);

// "X:" + x + "/Y:" + y, the label beside a placement button.
std::string position_label(Point at);

// The readout box 编辑框5: "当前屏幕坐标：X：" + x + "，Y：" + y, followed, with a client-area
// origin (the relative option checked), by "；相对窗口坐标：X：" + (x - cx) + "，Y：" + (y - cy).
std::string readout_text(Point pointer, std::optional<Point> client_origin = std::nullopt);

}  // namespace texts
}  // namespace sk::tools
