#pragma once
// Script files "zuroro_<name>.ini" in the program directory: GBK, CR LF, INI layout.
//
//   # first description line        <- comment block, one "# " line per non-empty description line
//   # second description line
//   <empty line>
//   <empty line>
//   [config]                        <- shuangling, build_time, round, in this order
//   shuangling=霜岭挂机订阅版8.97
//   build_time=2024-03-05 14:20:31
//   round=3
//   [1]                             <- one section per row, in row order
//   task=y-512,384:1000;            <- column 0, the action line
//   task_des=1000毫秒后: 鼠标移动 > 512,384   <- column 1, the description
//
// Everything here speaks UTF-8 and converts at the file. Nothing touches a window: the operations
// return what the action list, the repeat-count box and the message box are to show.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/message.h"
#include "support/text.h"

namespace sk::script {

// Texts the script files and the save messages use, byte for byte.
inline constexpr std::string_view kBuildTitle = "霜岭挂机订阅版8.97";  // config/shuangling
inline constexpr std::string_view kSaveMessageTitle = "霜岭软件提醒";
inline constexpr std::string_view kSavedSuffix = "：保存完毕！";
inline constexpr std::string_view kWriteFailedSuffix = "：写入文件失败，请检查是否被安全软件拦截权限！";
inline constexpr std::string_view kLoadMessageTitle = kSaveMessageTitle;
inline constexpr std::string_view kNameRefusedTitle = "无法保存";
inline constexpr std::string_view kNameRefusedSuffix =
    "：脚本名称只能是程序目录里的文件名，不能含有 \\ / : 等字符，也不能是 CON、NUL 等设备名，未保存！";

// One row of the action list: column 0 and column 1.
struct Row {
  std::string action;       // the action line (see action_line.h); loaded as it stands
  std::string description;  // free text of one line
  bool operator==(const Row&) const = default;
};

// The local clock as the file names and build_time read it.
struct LocalTime {
  DateTime at;            // local date and time
  bool hours_24 = true;   // the user's locale shows a 24-hour clock; otherwise hours run 1 to 12
};

// Whether the user's time picture (LOCALE_STIMEFORMAT: "HH:mm:ss", "h:mm:ss tt", ...) counts hours
// 0-23: an 'H' outside a quoted literal. An empty picture (none could be read) counts as 24-hour.
bool time_picture_uses_24_hours(std::string_view picture);

// "2024-03-05 14:20:31" (on a 12-hour locale 14:20:31 is written "02:20:31", with no AM/PM).
std::string build_time_text(const LocalTime& now);
// "20240305142031", by the same hour rule.
std::string compact_time_text(const LocalTime& now);
// "zuroro_" + compact_time_text + ".ini": the name of an unnamed save, and the save dialog's proposal.
std::string default_script_name(const LocalTime& now);

// dir + separator + name, the name taken as a UTF-8 file name (it may hold separators of its own).
std::filesystem::path script_path(const std::filesystem::path& dir, std::string_view name);

// ---- Load ----------------------------------------------------------------------------------------

// Larger scripts are refused whole: a row costs about a hundred bytes loaded, so a 50 MB file of
// "[1]" would otherwise take gigabytes. Far above any script a user writes by hand or records.
inline constexpr size_t kMaxScriptRows = 1'000'000;
inline constexpr uintmax_t kMaxScriptBytes = 64ull << 20;

struct LoadedScript {
  // False when no file of that name exists: the action list is to be emptied all the same, but the
  // repeat-count box keeps its text. When true, `repeat_count` replaces the box's text.
  bool found = false;
  // The file exceeds kMaxScriptBytes or kMaxScriptRows (found stays true, rows and repeat_count stay
  // empty): the action list and the repeat-count box keep what they show, and too_large_message()
  // is shown instead.
  bool too_large = false;
  std::string repeat_count;  // decimal text of the integer of config/round ("abc" -> "0", "7x" -> "7")
  std::vector<Row> rows;     // the new rows of the action list
};

// Loads dir/name. The row count is the number of "[digits]" anywhere in the file (a "# 第[2]步"
// comment counts too); row i holds task and task_des of section i, empty when missing, read with the
// rules of the INI store (support/ini.h). One read and one pass over the file: 100,000 rows load in
// a fraction of a second. The size is checked before the file is read.
LoadedScript load_script(const std::filesystem::path& dir, std::string_view name);
// The same over the bytes of a file that exists; the rows are counted before any is made.
LoadedScript load_script_bytes(std::string gbk_bytes);
// Occurrences of the expression "\[(\d+)\]" in the file's text: '[', ASCII digits, ']', where the
// '[' is a character of its own (not the trail byte of a GBK pair). A leading UTF-8 byte-order mark
// is not part of the text.
size_t section_count(std::string_view gbk_bytes);
// The text of the message box (title kLoadMessageTitle, information icon) for a refused script:
// the file name and both limits.
std::string too_large_message(std::string_view name);

// ---- Save ----------------------------------------------------------------------------------------

using sk::Message;
using sk::MessageIcon;

struct SaveResult {
  bool saved = false;
  // The typed name names no plain file in the directory (see is_plain_file_name): nothing was
  // written, and the message says why.
  bool name_refused = false;
  std::string name;  // the file name used: the typed name, or default_script_name() when not accepted
  Message message;   // name + "：保存完毕！", or name + "：写入文件失败，请检查是否被安全软件拦截权限！"
};

// True when a typed name is used as it stands: not empty, containing "zuroro" and ".ini" with the
// ASCII letters compared without case. "my_zuroro.ini" passes; "zuroro_a" and "abc.ini" do not.
bool accepts_script_name(std::string_view name);

// The complete file: the comment block (one "# " + line + CR LF for each non-empty line of the
// description, split at CR LF; a lone CR or LF also ends a line, so no text escapes its comment),
// CR LF CR LF, [config] with shuangling, build_time and round (`repeat` as typed), then [1] ... [N]
// with task and task_des. Values end at their first line break, as an INI line cannot hold one.
std::string script_file_bytes(std::string_view description, std::string_view repeat,
                              std::span<const Row> rows, const LocalTime& now);

// The refusal (title "无法保存", warning icon) of a typed name that is not a plain file name
// ("..\x.ini", "C:\x.ini", "sub/x.ini", "CON.ini"): saved as typed it would leave the program
// directory or name a device. Nothing for a plain name, or an empty one (saved under a default name).
std::optional<Message> refused_script_name(std::string_view name);

// The question to ask before a save when the text holds characters the GBK file cannot (they would
// be written as "?"): it names the first row that does, counting from 1 ("第 N 行…"), or else the
// first such line of the description ("脚本说明第 N 行…"). Nothing when every character can be written.
// Only what is written counts: a value's text after its first line break is never saved.
std::optional<Message> unsaveable_text_question(std::string_view description, std::span<const Row> rows);

// The question before a save writes over a script file that is there (a typed name that is used as
// it stands): "NAME 已存在，是否替换？". Nothing when there is no such file or the name is refused.
std::optional<Message> replace_question(const std::filesystem::path& dir, std::string_view name);
// The same question for any file the program is about to write over: nothing when `file` is not there.
std::optional<Message> replace_file_question(const std::filesystem::path& file, std::string_view name);

// Saves the rows as dir/name (or dir/default_script_name(now) when the name is not accepted),
// replacing the whole file atomically: on failure the previous file stays as it was and nothing is
// written. The message has the title "霜岭软件提醒" and the information icon in both cases. A name
// refused_script_name() refuses writes nothing; its refusal is the message.
SaveResult save_script(const std::filesystem::path& dir, std::string_view name, std::string_view description,
                       std::string_view repeat, std::span<const Row> rows, const LocalTime& now);

// ---- Description and downloads -------------------------------------------------------------------

// The description rebuilt from the comment block of dir/name: for every line beginning with "#", the
// rest of the line (up to its CR or LF) without one leading blank, then CR LF. "" for a missing file.
std::string read_description(const std::filesystem::path& dir, std::string_view name);
std::string description_from_bytes(std::string_view gbk_bytes);

// True when the downloaded bytes contain "task", ASCII letters compared without case.
bool is_script_text(std::string_view bytes);

}  // namespace sk::script
