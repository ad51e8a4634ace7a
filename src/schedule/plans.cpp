/*
 * Stores script plans as numbered sections of a GBK file, reads them back, checks newly typed ones
 * and walks the rows in sequential mode. Saving builds the complete file in memory with
 * plan_file_bytes before save_plans replaces the old one; load_plans checks size and count before
 * plans_from_bytes builds the list. A plan's time stays text throughout: split_plan_time and
 * join_plan_time convert between it and three fields, and validate_plan judges the joined form.
 * PlanCursor alone keeps state between calls.
 */
#include "schedule/plans.h"

#include <system_error>

#include "schedule/trigger.h"
#include "support/ini.h"

namespace sk::schedule {

namespace {

constexpr std::string_view kSavedTitle = script::kSaveMessageTitle;

// Cuts at the first CR or LF, since a line break inside a value would end its line in the file;
// without one, npos keeps the whole text.
std::string_view first_line_of(std::string_view value) { return value.substr(0, value.find_first_of("\r\n")); }

}  // namespace

std::string_view plan_type_value(PlanType type) { return type == PlanType::Sequential ? "task" : "time"; }

std::optional<PlanType> parse_plan_type(std::string_view value) {
  if (value == "time") return PlanType::Timed;
  if (value == "task") return PlanType::Sequential;
  return std::nullopt;
}

std::string_view plan_status_value(bool enabled) { return enabled ? "enable" : "disable"; }
bool plan_enabled(std::string_view status_value) { return status_value == "enable"; }

int time_column_width(PlanType type) { return type == PlanType::Sequential ? 0 : 80; }

std::vector<Column> plan_columns(PlanType type) {
  return {{"时间", time_column_width(type)}, {"脚本", 200}, {"状态", 0}};
}

// ---- Plan file ----------------------------------------------------------------------------------------

std::string first_line(const DateTime& now) {
  return "# 由" + std::string(script::kBuildTitle) + "自动生成：" + format_datetime(now) + "\r\n\r\n";
}

std::string plan_file_bytes(std::span<const Plan> plans, const DateTime& now) {
  std::vector<std::string> sections;
  sections.reserve(plans.size());  // never reallocated: the entries view these strings
  std::vector<ini::Entry> entries;
  entries.reserve(2 * plans.size());
  for (size_t i = 0; i < plans.size(); ++i) {
    const std::string& section = sections.emplace_back(std::to_string(i + 1));
    entries.push_back({section, kTimeKey, first_line_of(plans[i].time)});
    entries.push_back({section, kScriptKey, first_line_of(plans[i].script)});
  }
  ini::Document doc(utf8_to_gbk(first_line(now)));
  doc.set_all(entries);  // one pass: a key at a time re-indexes the whole file each time
  return doc.bytes();
}

// Steps by whole GBK characters because the second byte of one can equal '[' and would be counted
// as a section. A step of 0 is taken as 1 so the loop cannot stall.
size_t plan_count(std::string_view gbk_bytes) {
  size_t count = 0;
  for (size_t i = 0; i < gbk_bytes.size();) {
    if (gbk_bytes[i] == '[') ++count;
    const size_t step = gbk_char_size(gbk_bytes, i);
    i += step == 0 ? 1 : step;
  }
  return count;
}

std::vector<Plan> plans_from_bytes(std::string_view gbk_bytes) {
  const size_t count = plan_count(gbk_bytes);
  const ini::Document doc{std::string(gbk_bytes)};
  std::vector<Plan> plans;
  plans.reserve(count);
  // Looks sections up by number, as plan_file_bytes names them from 1, so the numbers set the
  // order of the plans, not their place in the file.
  for (size_t i = 1; i <= count; ++i) {
    const std::string section = std::to_string(i);
    plans.push_back({doc.get(section, kTimeKey, ""), doc.get(section, kScriptKey, "")});
  }
  return plans;
}

LoadedPlans load_plans(const std::filesystem::path& plan_file) {
  LoadedPlans out;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(plan_file, ec)) return out;
  // Set before the limits are checked, so a refused file still reports found, with no plans and
  // the reason in refusal.
  out.found = true;
  const auto refuse = [&](std::string why) {
    out.refusal = Message{std::string(kPlanFileName) + "：" + why + "，未载入计划！保存计划会覆盖这个文件。",
                          std::string(kSavedTitle), MessageIcon::Warning};
    return out;
  };
  const uintmax_t size = std::filesystem::file_size(plan_file, ec);
  if (ec) return out;
  // Checked before the file is read into memory; the shift by 20 turns bytes into MB for the
  // message.
  if (size > kMaxPlanFileBytes) return refuse("文件超过" + std::to_string(kMaxPlanFileBytes >> 20) + "MB");
  const std::string bytes = ini::Document::load(plan_file).bytes();
  if (plan_count(bytes) > kMaxPlans) return refuse("计划超过" + std::to_string(kMaxPlans) + "个");
  out.plans = plans_from_bytes(bytes);
  return out;
}

Message save_over_question() {
  return {std::string(kPlanFileName) + "没有载入，保存会用列表中的计划替换它原有的全部内容。是否保存？",
          std::string(kSavedTitle), MessageIcon::Warning};
}

SaveResult save_plans(const std::filesystem::path& plan_file, std::span<const Plan> plans, const DateTime& now) {
  // Returns before the file is touched, so saving an empty list leaves an earlier plan file as it
  // was.
  if (plans.empty()) return {false, {"任务为空，无法保存！", "温馨提示", MessageIcon::Information}};
  const std::string name(kPlanFileName);
  if (!ini::replace_file_atomically(plan_file, plan_file_bytes(plans, now))) {
    return {false, {name + std::string(script::kWriteFailedSuffix), std::string(kSavedTitle),
                    MessageIcon::Information}};
  }
  return {true, {name + std::string(script::kSavedSuffix), std::string(kSavedTitle), MessageIcon::Information}};
}

// ---- Plan page and add-plan dialog -----------------------------------------------------------------

Message time_help_message() {
  return {"时间格式为24小时计时法：\r\n00:00:00-23:59:59", std::string(kInfoTitle), MessageIcon::Information};
}

Message added_message() { return {"添加成功！", std::string(kInfoTitle), MessageIcon::Information}; }

// Hours end at the first colon, minutes at the second, and seconds follow the last: "12:30" gives
// 12, 30 and an empty field; "1:2:3:4" gives 1, 2 and 4.
TimeParts split_plan_time(std::string_view time) {
  const size_t first = time.find(':');
  if (first == std::string_view::npos) return {std::string(time), "", ""};
  const size_t second = time.find(':', first + 1);
  const size_t last = time.rfind(':');
  const std::string_view minutes =
      second == std::string_view::npos ? time.substr(first + 1) : time.substr(first + 1, second - first - 1);
  const std::string_view seconds = last == first ? std::string_view{} : time.substr(last + 1);
  return {std::string(time.substr(0, first)), std::string(minutes), std::string(seconds)};
}

std::string join_plan_time(const TimeParts& parts) { return parts.hours + ":" + parts.minutes + ":" + parts.seconds; }

TimeParts initial_time_parts(PlanType type, const script::LocalTime& now) {
  if (type == PlanType::Sequential) return {"00", "00", "00"};
  return split_plan_time(clock_text(now));
}

std::optional<Message> validate_plan(const TimeParts& parts, std::string_view script) {
  if (script.empty() || parts.hours.empty() || parts.minutes.empty() || parts.seconds.empty()) {
    return Message{"时间和脚本不能为空，因为不能添加无效的脚本计划！", std::string(kInfoTitle),
                   MessageIcon::Information};
  }
  // Joining pads nothing, so 7, 5 and 0 become "7:5:0" and are refused here.
  if (const std::string time = join_plan_time(parts); !is_time_of_day(time)) {
    return Message{"“" + time + "”不是有效的时间，计划不会触发！\r\n请按24小时计时法填写两位数的时、分、秒：00:00:00-23:59:59",
                   std::string(kInfoTitle), MessageIcon::Warning};
  }
  return std::nullopt;
}

bool is_time_of_day(std::string_view time) {
  const auto two_digits = [&](size_t at, int most) {
    const char hi = time[at], lo = time[at + 1];
    return hi >= '0' && hi <= '9' && lo >= '0' && lo <= '9' && (hi - '0') * 10 + (lo - '0') <= most;
  };
  // The length must be tested first: two_digits indexes without a bounds check, and && stops
  // before it on shorter text. "24:00:00" has the right shape but fails because 24 exceeds 23.
  return time.size() == 8 && time[2] == ':' && time[5] == ':' && two_digits(0, 23) && two_digits(3, 59) &&
         two_digits(6, 59);
}

// ---- Sequential mode -----------------------------------------------------------------------------------

std::optional<size_t> PlanCursor::next(size_t row_count) {
  if (row_count == 0) {
    index_ = -1;
    return std::nullopt;
  }
  // index_ holds the row given last, or -1 before a new round: from -1, three rows give 0, 1, 2,
  // then 0 again. If the list has shrunk to index_ rows or fewer, the round restarts at row 0.
  ++index_;
  if (index_ < 0 || static_cast<size_t>(index_) >= row_count) index_ = 0;
  const size_t row = static_cast<size_t>(index_);
  // Resetting together with the last row means that rows appended afterwards are reached only in
  // the next round, after row 0 has come up again.
  if (row + 1 == row_count) index_ = -1;
  return row;
}

}  // namespace sk::schedule
