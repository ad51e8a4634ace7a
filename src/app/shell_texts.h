#pragma once
// The shell's own texts: messages, captions and log lines, exactly as the user sees them.
#include <string>
#include <string_view>

namespace sk::texts {

inline constexpr std::string_view kSecondInstanceText =
    "抱歉，当前软件还在运行中，请勿重复运行。请稍后重试！";
inline constexpr std::string_view kSecondInstanceTitle = "友情提醒:";
inline constexpr std::string_view kWarningLabel = "运行出错!您需要到霜岭挂机官网下载修复补丁!";
inline constexpr std::string_view kModuleLoaded = "[霜岭]载入_模块A：成功\r\n";
inline constexpr std::string_view kModuleFailed =
    "[霜岭]载入_模块A：失败（\r\n当键鼠类型设置为2驱动模式将不可用，可到官方网站下载补丁修复）\r\n\r\n";
inline constexpr std::string_view kStopAllLine = "[任务]停止_挂机：全部停止\r\n";
inline constexpr std::string_view kColumnNote = "注释";
inline constexpr std::string_view kFixQuery = "?get=fix";  // 警告标签's page on the product site
inline constexpr std::string_view kMovieTitle = "温馨提示";
inline constexpr std::string_view kMovieQuestion =
    "是否打开视频资源网站？\r\n\r\n选择[是]按钮后，将会为您推荐来自第三方的资源网站（该网站由网络收集整理，与本软件无任何关系）";
inline constexpr std::string_view kSavedNextStart = "已保存，您下次使用本软件时生效！";
inline constexpr std::string_view kRemindTitle = "霜岭软件提醒";
inline constexpr std::string_view kTypeHelpTitle = "霜岭挂机使用帮助";
inline constexpr std::string_view kTypeHelp =
    "键盘鼠标模拟类型支持两种模式：\r\n1，普通模式，通用的操作方式；\r\n2，增强模式，可以绕过部分游戏的限制。";
inline constexpr std::string_view kModeGeneric = "通用模式";
inline constexpr std::string_view kModeProgram = "编程模式";

// "\r\n" + title + " " and then the sync word, as one text per append.
std::string startup_title_line();
std::string startup_sync_line(int notice_sync);

inline constexpr std::string_view kHotkeyInvalid = "无效";
inline constexpr std::string_view kHotkeySaved = "您的快捷键设置已经保存完毕，下次运行软件生效！";
inline constexpr std::string_view kHotkeySavedTitle = "霜岭软件温馨提示";
inline constexpr std::string_view kPressHotkeySaved = "已修改霜岭连按快捷键，下次打开霜岭生效！";

// "[霜岭]热键_" + runner ("挂机", "连点", "连按") + "：" + key name + "注册失败，请检查软件冲突\r\n"
std::string hotkey_failed_line(std::string_view runner, std::string_view key_name);

// A settings file that could not be written: the message box (title "无法保存") and, for writes made
// at every keystroke, the log line. Both name the file.
inline constexpr std::string_view kCannotSaveTitle = "无法保存";
std::string settings_write_failed(std::string_view file);
std::string settings_write_failed_line(std::string_view file);

// "开始（" + hang-up hotkey name + "）"
std::string guaji_caption(std::string_view hotkey_name);
// "霜岭连点（" + name + "）" and "霜岭连按（Alt+" + name + "）"
std::string click_title(std::string_view hotkey_name);
std::string press_title(std::string_view hotkey_name);

}  // namespace sk::texts
