#pragma once
// The run guards' decisions and texts: the process guard, the timed shutdown's commands and the
// delayed start. The windows, timers, process snapshot and process launcher are the caller's; the
// clock matching of the timed stop and the timed shutdown is TimeOfDayGuard (trigger.h).
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_file.h"

namespace sk::schedule {

// ---- Process guard --------------------------------------------------------------------------------

inline constexpr std::string_view kGuardTitle = "霜岭软件提示";
inline constexpr std::string_view kGuardSection = "config";
inline constexpr std::string_view kGuardProcessKey = "guard_process";
inline constexpr std::string_view kGuardStatusKey = "guard_status";
inline constexpr std::string_view kGuardNameFallback = "test.exe";  // put in the box by a refused save
inline constexpr int kGuardPeriodMs = 5000;

// Executable file name against the watched name: whole strings, ASCII letters without case (a GBK or
// UTF-8 multibyte character compares exactly). A watched name holding a directory never matches.
bool same_process_name(std::string_view exe_name, std::string_view watched);
// True when some running executable carries the watched name. A failed snapshot is an empty list, so
// an armed guard then stops playback.
bool process_running(std::span<const std::string> exe_names, std::string_view watched);

struct GuardAlarm {
  std::string balloon;   // tray balloon text, title kGuardTitle, information icon
  std::string log_line;  // "\r\n[监测]游戏_关闭：" + name + "关闭，软件停止挂机\r\n"
};
// The 5 s check: nullopt while the process runs; otherwise the balloon and the log line, after which
// the caller runs stop all.
std::optional<GuardAlarm> process_guard_check(std::span<const std::string> exe_names, std::string_view watched);
// The guard is armed by every playback toggle exactly when the box is checked and a name is typed.
bool arms_process_guard(bool guard_checked, std::string_view watched);

// What "保存设置" does with the two guard fields.
struct GuardSave {
  bool store = false;          // write guard_process and guard_status
  std::string process;         // guard_process value
  std::string status;          // guard_status value: "1" or ""
  std::string name_box;        // new text of the name box when the save is refused ("test.exe")
  script::Message message;     // title kGuardTitle; warning when refused, information otherwise
};
GuardSave save_guard(std::string_view watched, bool guard_checked);

// ---- Timed shutdown ---------------------------------------------------------------------------------

enum class WindowShow { Normal, Minimized };

// One external command: the program and its arguments, each argument one element (never spliced).
struct Command {
  std::string program;
  std::vector<std::string> args;
  WindowShow show = WindowShow::Normal;
  bool operator==(const Command&) const = default;
};

// shutdown -s -t 60 (normal window), then, when the watched process runs (guard box on or off),
// taskkill /F /IM <name> (minimised), the name one argument however it is spelt.
std::vector<Command> shutdown_commands(bool watched_running, std::string_view watched);

// One argument quoted so that CommandLineToArgvW (and the C runtime) give it back unchanged: bare when
// it is not empty and holds no blank, tab, line break or quote; otherwise in quotes with every quote
// and the backslashes before a quote or the closing quote doubled-and-escaped.
std::string quote_argument(std::string_view arg);
// The command line of a command: program (quoted when it holds a blank) and the quoted arguments,
// separated by one blank. nullopt when it cannot be written faithfully: a program name holding a
// quote, or a NUL anywhere.
std::optional<std::string> command_line(const Command& command);

// ---- Delayed start -------------------------------------------------------------------------------

inline constexpr std::string_view kDelayLogLine = "[任务]启动_延迟：延迟1分钟后执行...\r\n";
inline constexpr std::chrono::seconds kStartDelay{60};

// The minute's wait serves messages, so stop all and another toggle can run inside it, and a second
// start's wait can end inside the first's. Each wait holds a ticket; after its wait a start goes on
// only when its ticket is still the latest, no stop came since, and no run is active.
class StartGate {
 public:
  uint64_t begin_wait() { return ++generation_; }  // a start logs kDelayLogLine and begins waiting
  void stop() { ++generation_; }                   // stop all: every pending wait is void
  // The wait of this ticket may go on: no stop and no later start since it began.
  bool waiting(uint64_t ticket) const { return ticket == generation_; }
  // After the wait: true at most once per ticket; a granted start voids the other pending waits.
  bool may_start(uint64_t ticket, bool run_active);

 private:
  uint64_t generation_ = 0;
};

}  // namespace sk::schedule
