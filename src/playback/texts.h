#pragma once
// The hang-up runner's own texts: log lines, captions, items and messages, exactly as the user sees
// them. UTF-8.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sk::playback::texts {

// Items of 组合框_循环类型, in index order, and the pass header each order writes (followed by the
// date-time and CR LF).
inline constexpr std::array<std::string_view, 4> kOrderItems = {
    "正序循环", "反序循环", "正反循环", "正反循环(反向逆击)"};
inline constexpr std::array<std::string_view, 4> kOrderHeaders = {
    "[挂机]编程_正序循环： ", "[挂机]编程_反序循环： ", "[挂机]编程_正反循环： ",
    "[挂机]编程_正反循环_逆向点击： "};

// Programming-mode lines (each followed by CR LF where composed).
inline constexpr std::string_view kReadOk = "[挂机]编程_读取：成功，进行> ";
inline constexpr std::string_view kReadFailed = "[挂机]编程_读取： 失败，跳过>";
inline constexpr std::string_view kClock = "[挂机]编程_时钟：";
inline constexpr std::string_view kClockBefore = "毫秒后执行 ";
inline constexpr std::string_view kClockAfter = "执行完等待";
inline constexpr std::string_view kMilliseconds = "毫秒";
inline constexpr std::string_view kClick = "[挂机]编程_动作：点击鼠标";
inline constexpr std::string_view kMoveTo = "[挂机]编程_动作：移动鼠标";
inline constexpr std::string_view kMoveBy = "[挂机]编程_动作：偏移鼠标";
inline constexpr std::string_view kKey = "[挂机]编程_动作：单个按键";
inline constexpr std::string_view kCombo = "[挂机]编程_动作：组合按键（";
inline constexpr std::string_view kComboEnd = "）";
// A window row whose window is not there; followed by the row's title.
inline constexpr std::string_view kWindowMissing = "[挂机]编程_窗口：未找到 ";
// A screen row's wait: what it waited for was seen, or its time ran out; followed by what it names.
inline constexpr std::string_view kScreenFound = "[挂机]编程_找到：";
inline constexpr std::string_view kScreenTimedOut = "[挂机]编程_超时：";
// A picture row whose picture cannot be read from the pictures folder; followed by its name.
inline constexpr std::string_view kPictureUnreadable = "[挂机]编程_图片：无法读取 ";

// Logged after the first pass header of a run with jitter on: the seed that replays it.
inline constexpr std::string_view kSeed = "[挂机]随机种子：";
std::string seed_line(uint32_t seed);

// Column 1 of the action list: "注释" at rest, "注释（累计" + c + "次）" during a run.
inline constexpr std::string_view kColumnNote = "注释";
std::string pass_count_title(int passes);

// Generic-mode lines.
inline constexpr std::string_view kGenericHeader = "\r\n[挂机]通用_开始： ";
inline constexpr std::string_view kGenericSend = "[挂机]通用_动作：send";

// The toggle and starting a run.
inline constexpr std::string_view kDelayStart = "[任务]启动_延迟：延迟1分钟后执行...\r\n";
inline constexpr std::string_view kNoticeTitle = "霜岭软件提示";
inline constexpr std::string_view kEmptyActionList = "霜岭编程模式下挂机，编程任务不能为空！";
inline constexpr std::string_view kEmptyPlanList = "无法找到您的编程定时计划，请添加后再使用编程计划挂机！";
inline constexpr std::string_view kRepeatHelp =
    "此处填写霜岭编程的回放次数，填写0时为无限循环，其他数值则是次数";

enum class Origin { Toggle, Scheduler };
// "[任务]启动_挂机：编程模式，成功" + handle + CR LF ("[计划]..." from the scheduler); the 失败 line
// when there is no thread handle.
std::string program_start_line(Origin origin, std::optional<uint64_t> thread_handle);
// "[任务]启动_挂机：通用模式，成功" + handle + CR LF, or the 失败 line.
std::string generic_start_line(std::optional<uint64_t> thread_handle);
// Caption of button_guaji while running: "停止（" + hotkey name + "）".
std::string running_caption(std::string_view hotkey_name);

// The repeat-count box's rule: a text whose integer is negative becomes "0"; nullopt keeps the text.
std::optional<std::string> corrected_repeat_text(std::string_view text);

}  // namespace sk::playback::texts
