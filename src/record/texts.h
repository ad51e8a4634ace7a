#pragma once
// The recorder window's own texts: captions, status lines and messages exactly as the user sees them.
// UTF-8.
#include <string_view>

namespace sk::record::texts {

inline constexpr std::string_view kCaption = "霜岭编程录制模块 Ru8";

// Component captions (window.h lists them with their initial states).
inline constexpr std::string_view kToggleButton = "录制开始/停止 Alt+Home";  // 按钮1
inline constexpr std::string_view kRecordMouse = "录制鼠标动作";             // 选择框1
inline constexpr std::string_view kRecordKeyboard = "录制键盘动作";          // 选择框2
inline constexpr std::string_view kMoveModeLabel = "鼠标移动方式：";         // 标签_sb
inline constexpr std::string_view kAbsoluteMode = "坐标常规移动";            // 单选框1_sb
inline constexpr std::string_view kOffsetMode = "坐标相对偏移";              // 单选框2_sb
inline constexpr std::string_view kRatioLabel = "移动比例：";                // 标签_偏移比例
inline constexpr std::string_view kDefaultRatio = "1";                       // 编辑框_偏移_比例值
inline constexpr std::string_view kOriginFirstRow = "首行添加原点移动";      // 选择框_偏移_首行移动到原点
inline constexpr std::string_view kClearOldRows = "自动清空旧代码";          // 选择框_code_clean
inline constexpr std::string_view kKindsLabel = "录制动作类型：";            // 标签4
inline constexpr std::string_view kCodeLabel = "代码自动生成：";             // 标签6
inline constexpr std::string_view kAdvice = "* 录制前需停止挂机、连点、连按，且不要将霜岭快捷键录制进来";  // 标签2
inline constexpr std::string_view kFlagBox = "Alt+Home";                     // 选择框3, off screen
inline constexpr std::string_view kPauseButton = "暂停 Alt+End";             // 按钮_暂停
inline constexpr std::string_view kResumeButton = "继续 Alt+End";            // 按钮_暂停 while paused
inline constexpr std::string_view kThinMoves = "精简移动：间隔≥";           // 选择框_精简移动
inline constexpr std::string_view kDefaultThinPx = "5";                      // 编辑框_精简像素
inline constexpr std::string_view kThinPxLabel = "像素或";                   // 标签_精简像素
inline constexpr std::string_view kDefaultThinMs = "100";                    // 编辑框_精简毫秒
inline constexpr std::string_view kThinMsLabel = "毫秒";                     // 标签_精简毫秒
inline constexpr std::string_view kWindowRows = "按窗口坐标录制";            // 选择框_按窗口坐标录制

// 标签1, the status line.
inline constexpr std::string_view kStatusInitial = "……";
inline constexpr std::string_view kStatusStarting = "正在启动录制模块…";
inline constexpr std::string_view kStatusRecording = "录制中";
inline constexpr std::string_view kStatusPaused = "录制已暂停";
inline constexpr std::string_view kStatusStoppedPrefix = "录制已停止！ 回放快捷键开关：";  // + hotkey name
inline constexpr std::string_view kStatusStopFailed = "霜岭录制模块停止失败！";

// Alt+Home could not be registered (information icon, owned by the recorder window).
inline constexpr std::string_view kHotkeyConflict = "由于快捷键冲突，霜岭编程录制模块的快捷键ALT+Home键无法使用！";
inline constexpr std::string_view kHotkeyConflictTitle = "霜岭编程录制模块提醒您";

// The origin input box of 单选框2_sb and its two answers.
inline constexpr std::string_view kOriginTitle = "霜岭录制模块";
inline constexpr std::string_view kOriginPrompt =
    "此模式鼠标移动时将以原点为基准进行坐标加减法，请输入初始原点坐标位置\r\n"
    "填写格式：X坐标数值,Y坐标数值，并以英文状态下的逗号分隔";
inline constexpr std::string_view kOriginSetPrefix = "您的原点坐标已经设定完成！\r\nX坐标：";  // + x
inline constexpr std::string_view kOriginSetMiddle = "，Y坐标：";                            // + y
inline constexpr std::string_view kOriginRefused = "不指定原点坐标，无法使用此功能！";

// 标签_偏移比例 clicked (no icon).
inline constexpr std::string_view kRatioHelpTitle = "霜岭软件提醒";
inline constexpr std::string_view kRatioHelp =
    "偏移比例是在原坐标偏移差值的基础上进行比例放大（支持小数），例如：\r\n\r\n"
    "填写1时，即 1：1 比例（假设实际偏移了4个像素，则结果得出为4个像素）\r\n"
    "填写0.5时，即 1:0.5 比例（假设实际偏移了4个像素，则结果得出为2个像素）\r\n"
    "填写2时，即 1：2 比例（假设实际偏移了4个像素，则结果得出为8个像素）";

// Row summaries; the description is delay + kDelaySuffix + summary.
inline constexpr std::string_view kDelaySuffix = "毫秒后: ";
inline constexpr std::string_view kLeftButton = "鼠标左键";
inline constexpr std::string_view kRightButton = "鼠标右键";
inline constexpr std::string_view kMiddleButton = "鼠标中键";
inline constexpr std::string_view kPressed = " > 按下";
inline constexpr std::string_view kReleased = " > 放开";
inline constexpr std::string_view kKeyPrefix = "按键";
inline constexpr std::string_view kMovePrefix = "鼠标移动 > ";
inline constexpr std::string_view kOffsetPrefix = "鼠标偏移 > ";

}  // namespace sk::record::texts
