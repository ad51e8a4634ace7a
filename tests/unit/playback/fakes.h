#pragma once
// Recording fakes for the playback bodies: every effect of a run (log line, selection, column title,
// input, wait, stop all) lands in one ordered list of events, and a test hook may act after any event
// (stop the run, change a control). Script time is a fake clock, so hours pass in microseconds.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "input/input.h"
#include "playback/engine.h"
#include "playback/host.h"
#include "playback/run.h"

namespace sk::playback::test {

using Events = std::vector<std::string>;

struct Recorder {
  Events events;
  std::function<void(const std::string&)> after;  // runs after each event is recorded
  void add(std::string event) {
    events.push_back(std::move(event));
    if (after) after(events.back());
  }
};

struct FakeClock final : input::Clock {
  int64_t now = 0;
  int64_t now_us() const override { return now; }
};

// Records "wait <ms>" (the distance from now to the deadline) and jumps to the deadline, or `late_us`
// past it once, as a timer that fires late. A stop may be set to land inside a wait at a given time.
struct FakeWaiter final : input::Waiter {
  FakeWaiter(Recorder& r, FakeClock& c) : rec(r), clock(c) {}
  bool wait_until(int64_t deadline_us, std::stop_token stop) override {
    if (!stop.stop_possible()) waits_without_token++;
    deadlines.push_back(deadline_us);
    rec.add("wait " + std::to_string((deadline_us - clock.now) / 1000));
    const bool done = ride(deadline_us, stop);
    returns.push_back(clock.now);
    return done;
  }
  bool ride(int64_t deadline_us, const std::stop_token& stop) {
    if (stop_at && *stop_at <= deadline_us && on_stop) {
      clock.now = std::max(clock.now, *stop_at);
      on_stop();
      return !stop.stop_requested();
    }
    if (stop.stop_requested()) return false;
    clock.now = std::max(clock.now, input::deadline_after(deadline_us, std::exchange(late_us, 0)));
    return true;
  }
  Recorder& rec;
  FakeClock& clock;
  std::vector<int64_t> deadlines;
  std::vector<int64_t> returns;  // the clock when each wait ended
  int waits_without_token = 0;
  int64_t late_us = 0;
  std::optional<int64_t> stop_at;
  std::function<void()> on_stop;
};

// "n click 1,3", "e key 17,2", ...: the backend's letter, the operation, its arguments. Each
// operation may cost script time.
struct FakeOps final : input::Operations {
  FakeOps(Recorder& r, std::string name, FakeClock& c) : rec(r), tag(std::move(name)), clock(c) {}
  void click(int button, int kind) override { put("click", {button, kind}); }
  void move_to(int x, int y) override { put("move_to", {x, y}); }
  void move_by(int dx, int dy) override { put("move_by", {dx, dy}); }
  void key(int code, int action) override { put("key", {code, action}); }
  void combination(int k1, int k2, int k3, int k4) override {
    put("combination", k3 || k4 ? std::vector<int>{k1, k2, k3, k4} : std::vector<int>{k1, k2});
  }
  void key_chord(int k1, int k2, int k3) override { put("key_chord", {k1, k2, k3}); }
  void click_at(int x, int y, int type) override { put("click_at", {x, y, type}); }

  void put(const std::string& op, const std::vector<int>& args) {
    std::string e = tag + " " + op + " ";
    for (size_t i = 0; i < args.size(); ++i) e += (i ? "," : "") + std::to_string(args[i]);
    clock.now += cost_us;
    rec.add(e);
  }
  Recorder& rec;
  std::string tag;
  FakeClock& clock;
  int64_t cost_us = 0;
};

// Top-level windows by handle: each with its class, title and client origin on the screen. Finds,
// posts and liveness checks are recorded.
struct FakeWindows final : Windows {
  struct Window {
    std::string window_class, title;
    int left = 0, top = 0;
    bool alive = true;
  };
  explicit FakeWindows(Recorder& r) : rec(r) {}
  uint64_t find(std::string_view window_class, std::string_view title) override {
    rec.add("find " + std::string(window_class) + "|" + std::string(title));
    for (const auto& [handle, w] : windows)
      if (w.alive && (window_class.empty() || w.window_class == window_class) &&
          (title.empty() || w.title.find(title) != std::string::npos))
        return handle;
    return 0;
  }
  bool alive(uint64_t window) override { return windows.count(window) && windows[window].alive; }
  std::optional<ScreenPoint> to_screen(uint64_t window, int x, int y) override {
    if (!alive(window)) return std::nullopt;
    return ScreenPoint{windows[window].left + x, windows[window].top + y};
  }
  bool post_click(uint64_t window, int x, int y, int button, int action) override {
    rec.add("post " + std::to_string(window) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
            std::to_string(button) + "," + std::to_string(action));
    return alive(window);
  }
  Recorder& rec;
  std::map<uint64_t, Window> windows;
};

// The screen as a script over time: each look asks `pixel_at` or `picture_at` with the fake clock's
// milliseconds, so a test says when a colour changes or a picture shows. Looks are counted.
struct FakeScreen final : Screen {
  explicit FakeScreen(FakeClock& c) : clock(c) {}
  std::optional<uint32_t> pixel(int x, int y) override {
    ++looks;
    return pixel_at ? pixel_at(x, y, clock.now / 1000) : std::nullopt;
  }
  Sighting find(std::string_view file, int x1, int y1, int x2, int y2, int tolerance) override {
    ++looks;
    asked = std::string(file) + " " + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
            std::to_string(y2) + " " + std::to_string(tolerance);
    return picture_at ? picture_at(file, clock.now / 1000) : Sighting{};
  }
  FakeClock& clock;
  std::function<std::optional<uint32_t>(int x, int y, int64_t ms)> pixel_at;
  std::function<Sighting(std::string_view file, int64_t ms)> picture_at;
  int looks = 0;
  std::string asked;
};

// The main window as a run sees it. Stop all stops the run, as the shell's does.
struct FakeHost : ProgramHost {
  FakeHost(Recorder& r, Run& run) : rec(r), run_(run) {}

  std::string mouse_type_text() override { ++type_reads; return mouse_type; }
  std::string keyboard_type_text() override { ++type_reads; return keyboard_type; }
  DateTime local_time() override { return {2024, 5, 6, 13, 5, 9}; }
  void append_log(std::string_view text) override { rec.add("+" + std::string(text)); }
  void replace_log(std::string_view text) override { rec.add("=" + std::string(text)); }

  int row_count() override { return static_cast<int>(rows.size()); }
  std::string row_text(int row) override {
    return row >= 0 && row < row_count() ? rows[static_cast<size_t>(row)] : std::string();
  }
  void select_row(int row) override { rec.add("sel " + std::to_string(row)); }
  int order() override { return order_index; }
  Pace pace() override {
    ++pace_reads;
    return pace_value;
  }
  // The repeat count read at the k-th pass end is repeat[k-1]; the last entry stays.
  std::string repeat_text() override {
    const size_t i = std::min(repeat_reads++, repeat.size() - 1);
    return repeat[i];
  }
  void set_column_title(std::string_view title) override { rec.add("title " + std::string(title)); }
  Plan plan() override { return plan_kind; }
  void next_plan_script() override {
    rec.add("next_plan");
    if (on_next_plan) on_next_plan(*this);
  }
  void stop_all() override {
    rec.add("stop_all");
    run_.stop();
  }

  Recorder& rec;
  Run& run_;
  std::vector<std::string> rows;
  std::string mouse_type = "1";
  std::string keyboard_type = "2";
  int order_index = 0;
  Pace pace_value;
  int pace_reads = 0;
  std::vector<std::string> repeat = {"1"};
  size_t repeat_reads = 0;
  int type_reads = 0;
  Plan plan_kind = Plan::None;
  std::function<void(FakeHost&)> on_next_plan;
};

// One run with its fakes, wired together.
struct Rig {
  Recorder rec;
  FakeClock clock;
  FakeWaiter waiter{rec, clock};
  FakeOps normal{rec, "n", clock};
  FakeOps enhanced{rec, "e", clock};
  Run run;
  FakeHost host{rec, run};
  FakeWindows windows{rec};
  FakeScreen screen{clock};
  Devices devices() { return {normal, enhanced, clock, waiter, &windows, &screen}; }

  Ending play(const Start& start = {}) { return play_program(host, devices(), run, start); }
  void play_generic_mode() { play_generic(host, devices(), run); }
  // Stops the run right after the n-th event (counted from 1) equal to `event`.
  void stop_after(const std::string& event, int n = 1) {
    rec.after = [this, event, n, seen = 0](const std::string& e) mutable {
      if (e == event && ++seen == n) run.stop();
    };
  }
};

}  // namespace sk::playback::test
