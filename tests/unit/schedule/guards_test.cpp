#include "schedule/guards.h"

#include <gtest/gtest.h>

namespace sk::schedule {
namespace {

// The argument rules of CommandLineToArgvW for everything after the program name: 2n backslashes and
// a quote give n backslashes and toggle quoting, 2n+1 and a quote give n backslashes and a quote,
// other backslashes stand for themselves; blanks and tabs outside quotes separate arguments.
std::vector<std::string> split_arguments(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, '\\');
        if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
      }
    }
    out.push_back(std::move(arg));
  }
  return out;
}

TEST(ProcessGuard, NameMatching) {
  struct Case {
    const char* exe;
    const char* watched;
    bool same;
  };
  const Case cases[] = {
      {"game.exe", "Game.EXE", true},
      {"GAME.EXE", "game.exe", true},
      {"game.exe", "game", false},
      {"game.exe", "game.exe ", false},
      {"game.exe", "C:\\games\\game.exe", false},
      {"mygame.exe", "game.exe", false},
      {"游戏.exe", "游戏.EXE", true},
      {"游戏.exe", "游戲.exe", false},
      {"[.exe", "{.exe", false},  // only letters fold: '[' and '{' differ by the case bit
  };
  for (const Case& c : cases) EXPECT_EQ(same_process_name(c.exe, c.watched), c.same) << c.exe << " / " << c.watched;

  const std::vector<std::string> running = {"System", "explorer.exe", "Game.exe"};
  EXPECT_TRUE(process_running(running, "GAME.exe"));
  EXPECT_FALSE(process_running(running, "skp.exe"));
  EXPECT_FALSE(process_running(running, ""));
  EXPECT_FALSE(process_running({}, "Game.exe"));  // failed snapshot
}

TEST(ProcessGuard, CheckAlarmsOnlyWhenTheProcessIsGone) {
  const std::vector<std::string> running = {"game.exe"};
  EXPECT_EQ(process_guard_check(running, "GAME.EXE"), std::nullopt);
  const auto alarm = process_guard_check({}, "Game.exe");
  ASSERT_TRUE(alarm.has_value());
  EXPECT_EQ(alarm->log_line, "\r\n[监测]游戏_关闭：Game.exe关闭，软件停止挂机\r\n");
  EXPECT_EQ(alarm->balloon, "霜岭挂机监控模块发现Game.exe已关闭，即将自动停止挂机！");
  EXPECT_TRUE(arms_process_guard(true, "game.exe"));
  EXPECT_FALSE(arms_process_guard(true, ""));
  EXPECT_FALSE(arms_process_guard(false, "game.exe"));
}

TEST(ProcessGuard, SaveSettings) {
  const GuardSave refused = save_guard("", true);
  EXPECT_FALSE(refused.store);
  EXPECT_EQ(refused.name_box, "test.exe");
  EXPECT_EQ(refused.message.text, "被守护的进程不能为空，您的设定将不会保存！");
  EXPECT_EQ(refused.message.icon, script::MessageIcon::Warning);

  const GuardSave on = save_guard("game.exe", true);
  EXPECT_TRUE(on.store);
  EXPECT_EQ(on.process, "game.exe");
  EXPECT_EQ(on.status, "1");
  EXPECT_EQ(on.message.text, "保存成功！霜岭挂机将在挂机过程中监测该进程是否运行，如果不存在则自动停止挂机");
  EXPECT_EQ(on.message.icon, script::MessageIcon::Information);

  const GuardSave off = save_guard("game.exe", false);
  EXPECT_TRUE(off.store);
  EXPECT_EQ(off.status, "");
  EXPECT_EQ(off.message.text, "取消成功！霜岭挂机将在挂机过程中不再监测该进程是否运行！");
  for (const GuardSave* s : {&refused, &on, &off}) EXPECT_EQ(s->message.title, "霜岭软件提示");
}

TEST(TimedShutdown, CommandsAsArgumentVectors) {
  const Command shutdown{"shutdown", {"-s", "-t", "60"}, WindowShow::Normal};
  EXPECT_EQ(shutdown_commands(false, "game.exe"), std::vector<Command>{shutdown});
  const std::string hostile = "a b.exe\" & del C:\\* & \"";
  const std::vector<Command> both = shutdown_commands(true, hostile);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0], shutdown);
  EXPECT_EQ(both[1], (Command{"taskkill", {"/F", "/IM", hostile}, WindowShow::Minimized}));
  EXPECT_EQ(*command_line(both[0]), "shutdown -s -t 60");
  const auto kill = command_line(both[1]);
  ASSERT_TRUE(kill.has_value());
  ASSERT_TRUE(kill->starts_with("taskkill "));
  EXPECT_EQ(split_arguments(kill->substr(9)), (std::vector<std::string>{"/F", "/IM", hostile}));
}

TEST(QuoteArgument, RoundTripsThroughTheArgumentRules) {
  const std::string cases[] = {
      "game.exe", "", "my game.exe", "a\"b", "\"", "tab\there", "C:\\dir\\", "C:\\dir with space\\",
      "\\\\server\\share\\", "a\\\\\"b", "trail\\\\", "\\\"", "line\nbreak", "游戏 启动.exe", "x\vy",
  };
  for (const std::string& arg : cases) {
    const std::string quoted = quote_argument(arg);
    EXPECT_EQ(split_arguments(quoted), std::vector<std::string>{arg}) << quoted;
    EXPECT_EQ(split_arguments(quoted + " next"), (std::vector<std::string>{arg, "next"})) << quoted;
  }
  // Plain names stay bare, as a reader of the command line expects.
  EXPECT_EQ(quote_argument("C:\\dir\\game.exe"), "C:\\dir\\game.exe");
  EXPECT_EQ(quote_argument(""), "\"\"");
}

TEST(QuoteArgument, CommandLineRefusesWhatCannotBeWritten) {
  EXPECT_EQ(command_line({"C:\\Program Files\\x.exe", {"a"}, WindowShow::Normal}),
            std::optional<std::string>("\"C:\\Program Files\\x.exe\" a"));
  EXPECT_EQ(command_line({"x\"y.exe", {}, WindowShow::Normal}), std::nullopt);
  EXPECT_EQ(command_line({"", {}, WindowShow::Normal}), std::nullopt);
  EXPECT_EQ(command_line({"x.exe", {std::string("a\0b", 3)}, WindowShow::Normal}), std::nullopt);
}

TEST(DelayedStart, ReCheckAfterTheMinute) {
  // Each case: the events in the order the nested waits see them; the starts that may go on.
  StartGate gate;
  const uint64_t plain = gate.begin_wait();
  EXPECT_TRUE(gate.may_start(plain, false));
  EXPECT_FALSE(gate.may_start(plain, false));  // once per ticket

  // Stopped during the minute: no run.
  const uint64_t stopped = gate.begin_wait();
  EXPECT_TRUE(gate.waiting(stopped));
  gate.stop();
  EXPECT_FALSE(gate.waiting(stopped));
  EXPECT_FALSE(gate.may_start(stopped, false));

  // Stop, then start again inside the first wait: the inner wait ends first and starts; the outer
  // wait ends afterwards and must not start a second run.
  const uint64_t outer = gate.begin_wait();
  gate.stop();
  const uint64_t inner = gate.begin_wait();
  EXPECT_FALSE(gate.waiting(outer));
  EXPECT_TRUE(gate.may_start(inner, false));
  EXPECT_FALSE(gate.may_start(outer, true));
  EXPECT_FALSE(gate.may_start(outer, false));

  // A run already active (started another way) is never doubled.
  const uint64_t busy = gate.begin_wait();
  EXPECT_FALSE(gate.may_start(busy, true));

  EXPECT_EQ(kDelayLogLine, "[任务]启动_延迟：延迟1分钟后执行...\r\n");
  EXPECT_EQ(kStartDelay, std::chrono::seconds(60));
}

}  // namespace
}  // namespace sk::schedule
