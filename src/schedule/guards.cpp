/*
 * Decides what the run guards do and returns it as data (alarm texts, values to store, commands),
 * starting and stopping nothing itself. Once arms_process_guard says yes, process_guard_check
 * looks for the watched name through process_running. shutdown_commands yields Command values,
 * which command_line turns into one string with the help of quote_argument. Only StartGate has
 * state: a counter whose current value is the one valid ticket.
 */
#include "schedule/guards.h"

#include "support/text.h"

namespace sk::schedule {

// Bytes of a multibyte character are never ASCII letters in UTF-8, so they compare exactly.
bool same_process_name(std::string_view exe_name, std::string_view watched) {
  return equal_ignoring_ascii_case(exe_name, watched);
}

bool process_running(std::span<const std::string> exe_names, std::string_view watched) {
  // An empty name matches nothing, which process_guard_check would report as a closed process;
  // arms_process_guard therefore keeps the guard off without a name.
  if (watched.empty()) return false;
  for (const std::string& name : exe_names) {
    if (same_process_name(name, watched)) return true;
  }
  return false;
}

std::optional<GuardAlarm> process_guard_check(std::span<const std::string> exe_names, std::string_view watched) {
  if (process_running(exe_names, watched)) return std::nullopt;
  const std::string name(watched);
  return GuardAlarm{"霜岭挂机监控模块发现" + name + "已关闭，即将自动停止挂机！",
                    "\r\n[监测]游戏_关闭：" + name + "关闭，软件停止挂机\r\n"};
}

bool arms_process_guard(bool guard_checked, std::string_view watched) { return guard_checked && !watched.empty(); }

GuardSave save_guard(std::string_view watched, bool guard_checked) {
  using script::MessageIcon;
  const std::string title(kGuardTitle);
  GuardSave out;
  if (watched.empty()) {
    out.name_box = kGuardNameFallback;
    out.message = {"被守护的进程不能为空，您的设定将不会保存！", title, MessageIcon::Warning};
    return out;
  }
  out.store = true;
  out.process = watched;
  out.status = guard_checked ? "1" : "";
  out.message = {guard_checked ? "保存成功！霜岭挂机将在挂机过程中监测该进程是否运行，如果不存在则自动停止挂机"
                               : "取消成功！霜岭挂机将在挂机过程中不再监测该进程是否运行！",
                 title, MessageIcon::Information};
  return out;
}

std::vector<Command> shutdown_commands(bool watched_running, std::string_view watched) {
  std::vector<Command> out{{"shutdown", {"-s", "-t", "60"}, WindowShow::Normal}};
  if (watched_running && !watched.empty()) {
    out.push_back({"taskkill", {"/F", "/IM", std::string(watched)}, WindowShow::Minimized});
  }
  return out;
}

std::string quote_argument(std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(arg);
  std::string out = "\"";
  // Backslashes are held back until the next character shows whether they need doubling. Before a
  // quote, n of them become 2n + 1, the extra one escaping the quote, so one becomes three; before
  // other characters they stay as they are.
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  // Backslashes before the closing quote would escape it.
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

// The set of refused characters is built with its length, 2, because a plain literal would end at
// its NUL and that character would not be searched for.
std::optional<std::string> command_line(const Command& command) {
  // The program name is read up to the next quote with no escapes, so a quote cannot be written.
  if (command.program.empty() || command.program.find_first_of(std::string_view("\"\0", 2)) != std::string::npos) {
    return std::nullopt;
  }
  std::string out = command.program.find_first_of(" \t") == std::string::npos ? command.program
                                                                               : "\"" + command.program + "\"";
  for (const std::string& arg : command.args) {
    if (arg.find('\0') != std::string::npos) return std::nullopt;
    out += ' ';
    out += quote_argument(arg);
  }
  return out;
}

bool StartGate::may_start(uint64_t ticket, bool run_active) {
  if (ticket != generation_ || run_active) return false;
  // Uses up this ticket and voids older ones: with 4 and 5 pending only 5 is granted, and the
  // counter moves to 6. A refusal leaves the counter unchanged.
  ++generation_;
  return true;
}

}  // namespace sk::schedule
