// Playback timing on the real exe, measured by the target program's own timestamps: per-row gap error
// for delays of 1, 10 and 100 ms counted from the first gap on (the first five shown), drift over
// 1,000 rows (also at 400 % speed), Home -> first input beyond the first row's delay, and stop latency (Home released ->
// last input), for the normal and the enhanced backend. Prints figures; asserts nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "driver.h"

using namespace e2e;

namespace {

std::string script(int round, int rows, int delay_ms) {
  std::string s = "[config]\r\nshuangling=x\r\nbuild_time=2024-01-02 03:04:05\r\nround=";
  s += std::to_string(round);
  s += "\r\n";
  for (int i = 1; i <= rows; ++i) {
    s += '[';
    s += std::to_string(i);
    s += "]\r\ntask=j-65,0:";
    s += std::to_string(delay_ms);
    s += ";\r\ntask_des=\r\n";
  }
  return s;
}

std::vector<long long> keydowns(const std::vector<Event>& events) {
  std::vector<long long> t;
  for (const auto& e : only(events, {"keydown"}))
    if (e.at("vk") == 65) t.push_back(e.t_us);
  return t;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

struct Session {
  Session(int type, const std::string& script_bytes, int speed = 100) {
    target.emplace(Target::start(dir, {kBesideApp}));
    dir.write("zuroro_bench.ini", script_bytes);
    std::string ini = "[config]\r\nmouse_type=" + std::to_string(type) + "\r\nkeyboard_type=" + std::to_string(type) + "\r\n";
    if (speed != 100) ini += "play_speed=" + std::to_string(speed) + "\r\n";
    dir.write("sl.ini", ini);
    app.emplace(App::start(dir));
    app->control("模式_挂机自定义").click();
    target->activate();
  }
  // Waits for the run to start and then to end, reading only the running check box, and seldom:
  // fetching the growing log while the run writes it would load the very thread being measured.
  void wait_run(std::chrono::milliseconds timeout) const {
    Control online = app->control("选择框_online");
    wait_until([&] { return online.checked(); }, 3000ms);
    wait_until([&] { return !online.checked(); }, timeout, 100ms);
  }
  ProgramDir dir;
  std::optional<Target> target;
  std::optional<App> app;
};

// Home pressed from here: the same system-wide clock stamps the press and the target's events.
long long press_home() {
  const long long t = qpc_us();
  keybd_event(VK_HOME, 0, 0, 0);
  keybd_event(VK_HOME, 0, KEYEVENTF_KEYUP, 0);
  return t;
}

// At a speed other than 100 % the rows are written `speed / 100` times longer, so the gaps the
// target sees are delay_ms at every speed.
void delay_errors(int type, int delay_ms, int rows, int speed = 100) {
  Session s(type, script(1, rows, delay_ms * speed / 100), speed);
  press_home();
  s.wait_run(std::chrono::milliseconds(rows * delay_ms * 3 + 60000));
  auto t = keydowns(s.target->wait_events([&](const auto& ev) { return static_cast<int>(keydowns(ev).size()) >= rows; },
                                          10000ms));
  std::vector<double> err;
  std::string first;
  for (size_t i = 1; i < t.size(); ++i) {
    const double gap = static_cast<double>(t[i] - t[i - 1]) / 1000.0;
    err.push_back(std::abs(gap - delay_ms));
    if (i <= 5) first += (i > 1 ? ", " : "") + std::to_string(gap).substr(0, 6);
  }
  double drift = t.size() > 1 ? static_cast<double>(t.back() - t.front()) / 1000.0 - delay_ms * static_cast<double>(t.size() - 1) : 0;
  std::printf("  speed %4d %%, ", speed);
  std::printf("delay %4d ms, %4d rows: gap error median %.3f ms, p99 %.3f ms, drift over the run %.3f ms; first gaps %s\n",
              delay_ms, static_cast<int>(t.size()), percentile(err, 0.5), percentile(err, 0.99), drift, first.c_str());
}

// Home -> the first row's input, less the row's own delay: what starting a run costs.
void start_latency(int type, int starts) {
  constexpr int kDelayMs = 10;
  Session s(type, script(1, 2, kDelayMs));
  Control online = s.app->control("选择框_online");
  std::vector<double> late;
  for (int i = 0; i < starts; ++i) {
    const size_t before = keydowns(s.target->events()).size();
    const long long pressed = press_home();
    const auto t = keydowns(s.target->wait_events([&](const auto& ev) { return keydowns(ev).size() >= before + 2; }, 5000ms));
    late.push_back(static_cast<double>(t[before] - pressed) / 1000.0 - kDelayMs);
    wait_until([&] { return !online.checked(); }, 3000ms);
    Sleep(50);
  }
  std::printf("  Home -> first input beyond its %d ms delay, %zu starts: median %.3f ms, max %.3f ms\n", kDelayMs,
              late.size(), percentile(late, 0.5), percentile(late, 1.0));
}

std::vector<long long> homes(const std::vector<Event>& events) {
  std::vector<long long> t;
  for (const auto& e : only(events, {"keyup"}))
    if (e.at("vk") == VK_HOME) t.push_back(e.t_us);
  return t;
}

void stop_latency(int type) {
  std::vector<double> lat;
  for (int i = 0; i < 5; ++i) {
    Session s(type, script(0, 4, 2));
    xdo::key("Home");
    s.target->wait_events([](const auto& ev) { return keydowns(ev).size() >= 50; }, 10000ms);
    const size_t homes_before = homes(s.target->events()).size();
    xdo::key("Home");
    wait_until([&] { return !s.app->control("选择框_online").checked(); }, 5000ms);
    Sleep(300);
    // The stop's Home press is taken by the hotkey; its release reaches the target a moment later and
    // stamps when the key reached the system (xdotool's own start-up is not the program's latency).
    const auto released = homes(s.target->events());
    if (released.size() <= homes_before) continue;
    long long last = 0;
    for (const auto& e : only(s.target->events(), {"keydown", "keyup"}))
      if (e.at("vk") == 65) last = std::max(last, e.t_us);
    lat.push_back(std::max(0.0, static_cast<double>(last - released.back()) / 1000.0));
  }
  std::printf("  stop latency (Home released -> last input), %zu runs: median %.3f ms, max %.3f ms\n", lat.size(),
              percentile(lat, 0.5), percentile(lat, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "speed") {  // 1,000 rows at 100 % and 400 %, both backends
    for (int type : {1, 2})
      for (int speed : {100, 400}) {
        std::printf("%s backend: ", type == 1 ? "normal" : "enhanced");
        delay_errors(type, 10, 1000, speed);
      }
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "quick") {  // one short run, for a quick look
    delay_errors(1, 10, 300);
    delay_errors(1, 10, 300, 400);
    start_latency(1, 5);
    stop_latency(1);
    return 0;
  }
  for (int type : {1, 2}) {
    std::printf("%s backend:\n", type == 1 ? "normal" : "enhanced");
    try {
      delay_errors(type, 1, 300);
      delay_errors(type, 10, 300);
      delay_errors(type, 10, 1000);
      delay_errors(type, 10, 1000, 400);
      delay_errors(type, 100, 30);
      start_latency(type, 20);
      stop_latency(type);
    } catch (const std::exception& e) {
      std::printf("  failed: %s\n", e.what());
    }
  }
  return 0;
}
