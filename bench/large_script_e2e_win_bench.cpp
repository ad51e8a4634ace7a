// A script of 1,000,000 rows (the most the program accepts) on the real exe: the time from choosing it
// in the script list to all its rows in the action list, the time from Home (with the programming page
// shown for the first time after the load) to the first row's input at the target program, and how long
// the main window takes to answer a message throughout (a probe sends WM_NULL every 10 ms). Prints
// figures; asserts nothing.
//
//   large_script_e2e_win_bench [rows = 1000000]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "answer_probe.h"
#include "driver.h"

using namespace e2e;

namespace {

// Every row presses A after 1 ms: the target stamps the first one.
std::string script(long rows) {
  std::string s = "[config]\r\nshuangling=x\r\nbuild_time=2024-01-02 03:04:05\r\nround=1\r\n";
  s.reserve(static_cast<size_t>(rows) * 40);
  for (long i = 1; i <= rows; ++i) {
    s += '[';
    s += std::to_string(i);
    s += "]\r\ntask=j-65,0:1;\r\ntask_des=\r\n";
  }
  return s;
}

long long first_a(const std::vector<Event>& events) {
  for (const auto& e : only(events, {"keydown"}))
    if (e.at("vk") == 65) return e.t_us;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  ProgramDir dir;
  Target target = Target::start(dir, {kBesideApp});
  dir.write("zuroro_a_small.ini", script(3));  // listed first: selected and loaded at start
  dir.write("zuroro_b_large.ini", script(rows));
  App app = App::start(dir);
  AnswerProbe probe(app.main_window());
  app.control("模式_挂机自定义").click();
  Control list = app.control("超级列表框1");
  Control scripts = app.control("组合框_脚本列表");
  probe.take_worst();

  const long long chosen = qpc_us();
  scripts.select_combo(1);
  const long long answered = qpc_us();
  if (!wait_until([&] { return list.list_count() >= rows; }, 600000ms, 1ms)) {
    std::printf("the rows never reached the action list (%d shown)\n", list.list_count());
    return 1;
  }
  const long long loaded = qpc_us();
  std::printf("%ld rows: chosen -> rows in the action list %.1f ms (the choice itself answered in %.1f ms); "
              "worst window answer during the load %.1f ms\n",
              rows, static_cast<double>(loaded - chosen) / 1000.0, static_cast<double>(answered - chosen) / 1000.0,
              probe.take_worst());

  const long long shown_at = qpc_us();
  app.control("button_do_code").click();
  std::printf("programming page shown for the first time: %.1f ms; last row's text \"%s\"\n",
              static_cast<double>(qpc_us() - shown_at) / 1000.0, list.list_cell(rows - 1, 0).c_str());
  probe.take_worst();

  target.activate();
  std::printf("worst window answer while the target was activated: %.1f ms\n", probe.take_worst());
  const long long pressed = qpc_us();
  keybd_event(VK_HOME, 0, 0, 0);
  keybd_event(VK_HOME, 0, KEYEVENTF_KEYUP, 0);
  const auto events = target.wait_events([](const auto& ev) { return first_a(ev) >= 0; }, 600000ms);
  std::printf("Home -> first row's input at the target: %.1f ms (the row's own delay is 1 ms)\n",
              static_cast<double>(first_a(events) - pressed) / 1000.0);
  std::printf("worst window answer from Home to the first row: %.1f ms\n", probe.take_worst());
  Sleep(3000);  // the run goes on
  std::printf("worst window answer over the next 3 s of the run: %.1f ms\n", probe.take_worst());
  Control online = app.control("选择框_online");
  keybd_event(VK_HOME, 0, 0, 0);
  keybd_event(VK_HOME, 0, KEYEVENTF_KEYUP, 0);
  wait_until([&] { return !online.checked(); }, 10000ms);
  app.close();
  app.wait_exit(15000ms);
  return 0;
}
