// Plan files on the real exe: how long after its start the main window shows with no plan file, with
// plan files of 1,000 to 10,000 plans and with the refused ones of 100,000 and 1,000,000 "[", and how
// long "保存" takes from the click to its "保存完毕！" box. Prints figures; asserts nothing.
#include <cstdio>
#include <string>

#include "driver.h"

using namespace e2e;

namespace {

std::string plan_file(int plans) {
  std::string s = "# bench\r\n\r\n";
  for (int i = 1; i <= plans; ++i)
    s += "[" + std::to_string(i) + "]\r\nplan_time=06:30:00\r\nplan_ini=zuroro_每日签到.ini\r\n";
  return gbk(s);
}

void measure(const char* what, const std::string& bytes, bool save) {
  ProgramDir dir;
  if (!bytes.empty()) dir.write("rirazo.ini", bytes);
  const long long t0 = qpc_us();
  App app = App::start(dir, 600000ms);
  const double start_ms = static_cast<double>(qpc_us() - t0) / 1000.0;
  if (auto box = app.message_box("霜岭软件提醒")) box->press();
  if (!save) {
    std::printf("  %-28s window after %7.0f ms\n", what, start_ms);
  } else {
    app.control("按钮22_编程计划").click();
    const long long t1 = qpc_us();
    app.control("按钮17").post_click();
    const MsgBox saved = app.wait_message_box("霜岭软件提醒", 600000ms);
    const double save_ms = static_cast<double>(qpc_us() - t1) / 1000.0;
    saved.press();
    std::printf("  %-28s window after %7.0f ms, 保存 %7.0f ms (%s)\n", what, start_ms, save_ms, saved.text.c_str());
  }
  app.close();
  app.wait_exit();
}

}  // namespace

int main() {
  std::printf("plan files at start-up and on 保存:\n");
  const struct {
    const char* what;
    std::string bytes;
    bool save;
  } cases[] = {
      {"no plan file", "", false},
      {"1,000 plans", plan_file(1000), true},
      {"3,000 plans", plan_file(3000), true},
      {"10,000 plans", plan_file(10000), true},
      {"100,000 \"[\" (refused)", std::string(100000, '['), false},
      {"1,000,000 \"[\" (refused)", std::string(1000000, '['), false},
  };
  for (const auto& c : cases) {
    try {
      measure(c.what, c.bytes, c.save);
    } catch (const std::exception& e) {
      std::printf("  %-28s failed: %s\n", c.what, e.what());
    }
  }
  return 0;
}
