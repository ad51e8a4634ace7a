#pragma once
// The script plan: rows of (time text, script file name), the plan file "rirazo.ini" and the texts of
// the plan page and the add-plan dialog. Nothing here touches a window: the functions return what the
// plan list, the message boxes and the dialog's boxes are to show.
//
//   # 由霜岭挂机订阅版8.97自动生成：2024年3月5日14时20分31秒   <- first line, then one empty line
//   <empty line>
//   [1]                                                        <- one section per row, in order
//   plan_time=06:30:00
//   plan_ini=zuroro_daily.ini
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_file.h"
#include "support/text.h"

namespace sk::schedule {

using script::Message;
using script::MessageIcon;

struct Plan {
  std::string time;    // "hh:mm:ss"; a loaded file may hold any text (see is_time_of_day)
  std::string script;  // script file name, e.g. "zuroro_daily.ini"
  bool operator==(const Plan&) const = default;
};

enum class PlanType { Timed = 0, Sequential = 1 };  // the drop-down's item indices

inline constexpr std::string_view kPlanFileName = "rirazo.ini";
inline constexpr std::string_view kTimeKey = "plan_time";
inline constexpr std::string_view kScriptKey = "plan_ini";

// Settings of section "plan" in sl.ini.
inline constexpr std::string_view kSettingsSection = "plan";
inline constexpr std::string_view kTypeKey = "plan_type";      // "time" / "task", default "time"
inline constexpr std::string_view kStatusKey = "plan_status";  // "enable" / "disable", missing is off
std::string_view plan_type_value(PlanType type);
// "time" -> Timed, "task" -> Sequential, anything else -> nullopt (the type shown stays as it is).
std::optional<PlanType> parse_plan_type(std::string_view value);
std::string_view plan_status_value(bool enabled);
bool plan_enabled(std::string_view status_value);  // exactly "enable"

// ---- Plan list columns -----------------------------------------------------------------------------

struct Column {
  std::string_view title;
  int width;  // pixels; 0 hides the column
};
// "时间" (80, or 0 in sequential mode), "脚本" (200), "状态" (0: holds each trigger's result).
std::vector<Column> plan_columns(PlanType type);
int time_column_width(PlanType type);

// ---- Plan file ----------------------------------------------------------------------------------------

// Larger files are refused: every "[" makes a row, so a big file of them would cost gigabytes.
inline constexpr uintmax_t kMaxPlanFileBytes = 1u << 20;
// A file of more plans is refused too: the plan list fills on the UI thread before the window shows,
// and a plan a second for a whole day is still far fewer than this.
inline constexpr size_t kMaxPlans = 10'000;

// "# 由霜岭挂机订阅版8.97自动生成：" + date-time text + CR LF CR LF (UTF-8).
std::string first_line(const DateTime& now);
// The whole file in GBK: first_line, then [1] ... [N] with plan_time and plan_ini written as the INI
// store writes them. A value ends at its first line break.
std::string plan_file_bytes(std::span<const Plan> plans, const DateTime& now);

// One row per "[" character of the file (a "[" inside a script name or comment makes an extra row, a
// GBK trail byte 0x5B is no "[" character); row i holds plan_time and plan_ini of section i, "" when
// missing.
std::vector<Plan> plans_from_bytes(std::string_view gbk_bytes);
size_t plan_count(std::string_view gbk_bytes);  // the number of rows plans_from_bytes() makes

struct LoadedPlans {
  bool found = false;  // false: no plan file; the list is emptied all the same
  // The file exists but was not loaded (above kMaxPlanFileBytes, or more than kMaxPlans plans): no
  // rows, and this says why (title "霜岭软件提醒", warning icon). The list must not be saved over
  // such a file without save_over_question().
  std::optional<Message> refusal;
  std::vector<Plan> plans;
};
// The plans are counted before any is made, so a refused file costs one pass over its bytes.
LoadedPlans load_plans(const std::filesystem::path& plan_file);
// Asked (Yes / No) before "保存" replaces a plan file that was not loaded.
Message save_over_question();

struct SaveResult {
  bool saved = false;  // when true the caller writes plan_type through the settings
  Message message;
};
// Refuses an empty list ("任务为空，无法保存！", "温馨提示"); otherwise replaces the file atomically
// with plan_file_bytes, so a failed write leaves the earlier file whole, and reports
// "rirazo.ini：保存完毕！" or "rirazo.ini：写入文件失败，…" (title "霜岭软件提醒").
SaveResult save_plans(const std::filesystem::path& plan_file, std::span<const Plan> plans, const DateTime& now);

// ---- Plan page and add-plan dialog -----------------------------------------------------------------

inline constexpr std::string_view kInfoTitle = "霜岭软件提示";
inline constexpr std::string_view kDialogCaption = "编辑 脚本定时回放计划";
inline constexpr std::string_view kDialogNote =
    "只有【定时触发模式】下才需要设置执行时间，其他计划模式下会自动忽略执行时间";
// Enabling plans with an empty list (title kInfoTitle, information icon; the box stays checked).
inline constexpr std::string_view kEnableEmptyNotice = "请根据需要为定时计划添加内容";
// The playback toggle with plans on and no row (tray balloon, warning icon).
inline constexpr std::string_view kEmptyPlanNotice = "无法找到您的编程定时计划，请添加后再使用编程计划挂机！";

Message time_help_message();   // click on "执行时间：": the 24-hour format help
Message added_message();       // "添加成功！"

struct TimeParts {
  std::string hours, minutes, seconds;
  bool operator==(const TimeParts&) const = default;
};
// Hours before the first ":", minutes between the first and the second, seconds after the last.
TimeParts split_plan_time(std::string_view time);
// hours + ":" + minutes + ":" + seconds, as typed.
std::string join_plan_time(const TimeParts& parts);
// The boxes of a new plan: "00" in sequential mode, the trigger clock text in timed mode.
TimeParts initial_time_parts(PlanType type, const script::LocalTime& now);
// The refusal when the script or any time part is empty, or when the time is no time of day;
// nullopt when the plan may be added.
std::optional<Message> validate_plan(const TimeParts& parts, std::string_view script);

// "hh:mm:ss" with two digits each, 00:00:00 to 23:59:59: the only texts the trigger clock can show
// ("7:5:0" and "25:61:00" never match it).
bool is_time_of_day(std::string_view time);
// What a loaded row whose time is no time of day shows in the status column.
inline constexpr std::string_view kInvalidTimeStatus = "时间无效，不会触发";
// The status column's width once a row is marked, so the mark can be read.
inline constexpr int kMarkedStatusWidth = 120;

// ---- Sequential mode -----------------------------------------------------------------------------------

// The plan index of sequential mode: -1 before the first script; advances row by row and wraps.
class PlanCursor {
 public:
  void restart() { index_ = -1; }  // a sequential plan starts
  // The row whose script is loaded next, or nullopt for an empty plan (the caller shows
  // kEmptyPlanNotice). Rows deleted during a run restart the walk at row 0.
  std::optional<size_t> next(size_t row_count);
  int index() const { return index_; }

 private:
  int index_ = -1;
};

}  // namespace sk::schedule
