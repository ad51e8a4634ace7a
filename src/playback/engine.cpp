#include "playback/engine.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "playback/pace.h"
#include "playback/pacer.h"
#include "playback/texts.h"
#include "script/action_line.h"
#include "script/screen_row.h"
#include "script/window_row.h"
#include "support/picture_search.h"
#include "support/text.h"

namespace sk::playback {
namespace {

constexpr std::string_view kCrLf = "\r\n";

int64_t ms_to_us(int64_t ms) { return input::wait_amount_us(ms, 0); }

std::string point_text(int x, int y, char sep = ',') { return std::to_string(x) + sep + std::to_string(y); }

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  s += kCrLf;
  return s;
}

// How often a screen row looks again while it waits.
constexpr int64_t kScreenPollUs = 10'000;

// Between passes over an empty list of an endless run: without it the run would spin a core on
// back-to-back calls to the UI thread until rows appear.
constexpr int64_t kEmptyPassPauseUs = 100'000;

// What a run shares between its steps: the host guarded by the run's liveness, the gated backends
// and the pacer. Every step answers whether the run is still live, so the bodies leave at once.
class Steps {
 public:
  Steps(Host& host, const Devices& devices, Run& run)
      : host_(host),
        run_(run),
        normal_(run, devices.normal),
        enhanced_(run, devices.enhanced),
        clock_(devices.clock),
        waiter_(devices.waiter),
        pacer_(devices.clock, devices.waiter, run.token()) {}

  bool live() const { return run_.live(); }

  // The backend of a mouse or keyboard type; nullptr sends nothing.
  input::Operations* backend(int type) {
    if (type == 1) return &normal_;
    if (type == 2) return &enhanced_;
    return nullptr;
  }
  input::Operations& normal() { return normal_; }
  input::Operations& enhanced() { return enhanced_; }

  bool append(std::string_view text) {
    if (!live()) return false;
    host_.append_log(text);
    return live();
  }
  // The parts joined and ended with CR LF: one out-of-line join for every line of the run.
  bool line(std::initializer_list<std::string_view> parts) { return append(joined(parts)); }
  bool replace(std::string_view text) {
    if (!live()) return false;
    host_.replace_log(text);
    return live();
  }
  bool wait_ms(int64_t ms) { return pacer_.wait(ms_to_us(ms)); }
  // A pause outside the rows' schedule: the pacer takes the schedule up again from the present.
  bool pause_us(int64_t us) {
    return live() && waiter_.wait_until(input::deadline_after(clock_.now_us(), us), run_.token()) && live();
  }
  void resume_schedule() { pacer_.resume(); }
  std::string now_text() { return format_datetime(host_.local_time()); }
  int64_t now_us() const { return clock_.now_us(); }

 private:
  Host& host_;
  Run& run_;
  GatedOperations normal_;
  GatedOperations enhanced_;
  const input::Clock& clock_;
  input::Waiter& waiter_;
  Pacer pacer_;
};

// Order indices of 组合框_循环类型. An index outside them (no selection) plays like the first.
enum Order { kForward = 0, kReverse = 1, kBackAndForth = 2, kBackAndForthInverted = 3 };

int known_order(int index) { return index >= kForward && index <= kBackAndForthInverted ? index : kForward; }

// Bottom to top: order 1 always, orders 2 and 3 on odd passes. Those passes also wait after the
// action; every other pass waits before it.
bool bottom_up(int order, int pass) {
  return order == kReverse || (order >= kBackAndForth && pass % 2 == 1);
}

// Order 3's backward passes turn presses into releases and releases into presses, by the field texts.
void invert_press(script::Action& action) {
  auto swap = [&](std::string_view x, std::string_view y) {
    if (action.b == x) action.b = y;
    else if (action.b == y) action.b = x;
  };
  if (action.type() == script::Kind::Mouse) swap("3", "4");
  if (action.type() == script::Kind::Key) swap("1", "2");
}
// The window clicks like "s" rows.
void invert_press(script::WindowRow& row) {
  if (row.kind == script::WindowKind::Move) return;
  if (row.action == 3) row.action = 4;
  else if (row.action == 4) row.action = 3;
}

// A row as one of the grammars reads it; monostate: none does.
using Row = std::variant<std::monostate, script::Action, script::WindowRow, script::ScreenRow>;
Row parse_row(std::string_view text) {
  if (auto a = script::parse_action_line(text)) return std::move(*a);
  if (auto w = script::parse_window_row(text)) return std::move(*w);
  if (auto s = script::parse_screen_row(text)) return std::move(*s);
  return {};
}
int32_t delay_of(const Row& row) {
  return std::visit(
      [](const auto& r) -> int32_t {
        if constexpr (requires { r.delay; }) return r.delay;
        else return 0;
      },
      row);
}
// Screen rows run where they stand in every order.
void invert_press(std::monostate) {}
void invert_press(script::ScreenRow&) {}

class ProgramRun {
 public:
  ProgramRun(ProgramHost& host, const Devices& devices, Run& run, const Start& start)
      : host_(host),
        run_(run),
        steps_(host, devices, run),
        windows_(devices.windows),
        screen_(devices.screen),
        start_(start) {}

  Ending play() {
    if (!steps_.live()) return Ending::Stopped;
    mouse_ = steps_.backend(text_to_int(host_.mouse_type_text()));
    keys_ = steps_.backend(text_to_int(host_.keyboard_type_text()));
    const Pace first = host_.pace();
    const uint32_t seed = first.seed != 0 ? first.seed : fresh_seed(static_cast<uint64_t>(steps_.now_us()));
    jitter_.emplace(seed);
    while (steps_.live()) {
      const int n = host_.row_count();
      const int order = known_order(host_.order());
      if (!steps_.replace(std::string(texts::kOrderHeaders[order]) + steps_.now_text() + std::string(kCrLf)))
        break;
      if (pass_ == 0 && first.jitter && !steps_.append(texts::seed_line(seed))) break;
      if (!start_.only_rows.empty()) return play_once(n);
      for (int i = first_step(n); i <= n; ++i)
        if (!play_row(i, n)) return Ending::Stopped;
      ++pass_;
      if (end_pass()) return Ending::TimedTrigger;
      if (n == 0 && !steps_.pause_us(kEmptyPassPauseUs)) break;
    }
    return Ending::Stopped;
  }

 private:
  // The pass count and the repeat count's consequences; true when the count was reached under a
  // timed-trigger plan. Leaves the run stopped when it is to end.
  bool end_pass() {
    if (!steps_.live()) return false;
    host_.set_column_title(texts::pass_count_title(pass_));
    if (!steps_.live()) return false;
    if (text_to_int(host_.repeat_text()) != pass_) return false;
    if (!steps_.live()) return false;
    host_.set_column_title(texts::kColumnNote);
    if (!steps_.live()) return false;
    switch (host_.plan()) {
      case Plan::None:
        host_.stop_all();
        run_.stop();
        break;
      case Plan::TimedTrigger:
        return true;
      case Plan::Sequential:
        pass_ = 0;
        if (steps_.live()) host_.next_plan_script();
        break;
      case Plan::Other:
        break;
    }
    return false;
  }

  // The first pass may begin at a row: its step number in that pass's direction.
  int first_step(int n) const {
    if (pass_ != 0 || start_.from_row < 0 || start_.from_row >= n) return 1;
    return bottom_up(known_order(host_.order()), 0) ? n - start_.from_row : start_.from_row + 1;
  }

  // Some rows once, top down, then the run ends as a run whose count was reached does.
  Ending play_once(int n) {
    for (int row : start_.only_rows)
      if (row >= 0 && row < n && !play_row(row + 1, n, true)) return Ending::Stopped;
    if (steps_.live()) {
      host_.stop_all();
      run_.stop();
    }
    return Ending::Stopped;
  }

  // One row of a pass; false when the run was stopped. The order is read afresh at every decision,
  // so a change made during a pass takes effect at once.
  bool play_row(int i, int n, bool top_down = false) {
    const int row = !top_down && bottom_up(known_order(host_.order()), pass_) ? n - i : i - 1;
    if (!steps_.live()) return false;
    host_.select_row(row);
    if (!steps_.live()) return false;
    const std::string text = host_.row_text(row);
    // The grammars never match the same row (window_row.h, screen_row.h).
    Row parsed = parse_row(text);
    if (std::holds_alternative<std::monostate>(parsed)) return steps_.line({texts::kReadFailed, text});
    if (!steps_.line({texts::kReadOk, text})) return false;

    if (known_order(host_.order()) == kBackAndForthInverted && pass_ % 2 == 1)
      std::visit([](auto& r) { invert_press(r); }, parsed);
    const int32_t written = delay_of(parsed);
    const std::string delay = std::to_string(written);
    const int64_t wait = paced_delay(written);
    if (!bottom_up(known_order(host_.order()), pass_)) {
      if (!steps_.line({texts::kClock, delay, texts::kClockBefore, text}))
        return false;
      if (!steps_.wait_ms(wait)) return false;
    }
    if (!std::visit([this](const auto& r) { return perform(r); }, parsed)) return false;
    if (bottom_up(known_order(host_.order()), pass_)) {
      if (!steps_.line({texts::kClock, text, texts::kClockAfter, delay, texts::kMilliseconds}))
        return false;
      if (!steps_.wait_ms(wait)) return false;
    }
    return steps_.live();
  }

  // The row's delay at the present speed, varied when jitter is on; reads the pace for the row, so
  // a change applies from the next row on. The log lines keep the delay as written.
  int64_t paced_delay(int32_t written) {
    pace_ = host_.pace();
    const int64_t ms = scaled_delay_ms(written, pace_.speed);
    return pace_.jitter ? jitter_->delay_ms(ms, pace_.jitter_delay) : ms;
  }
  // An absolute point of the row, offset on each axis when jitter is on.
  void jitter_point(int& x, int& y) {
    if (!pace_.jitter) return;
    x += jitter_->offset(pace_.jitter_px);
    y += jitter_->offset(pace_.jitter_px);
  }

  // The lines show the fields as written; the backends get their integers. A type other than 1 or
  // 2 sends nothing, and then the two move lines are not written either.
  bool perform(const script::Action& action) {
    const int a = script::field_value(action.a);
    const int b = script::field_value(action.b);
    const std::string fields = action.a + "," + action.b;
    switch (action.type()) {
      case script::Kind::Mouse:
        if (!steps_.line({texts::kClick, action.a, ":", action.b}))
          return false;
        if (mouse_) mouse_->click(a, b);
        break;
      case script::Kind::MoveTo: {
        if (!mouse_) break;
        int x = a, y = b;
        jitter_point(x, y);
        mouse_->move_to(x, y);
        const bool moved = x != a || y != b;
        return steps_.line({texts::kMoveTo, moved ? point_text(x, y) : fields});
      }
      case script::Kind::MoveBy:
        if (!mouse_) break;
        mouse_->move_by(a, b);
        return steps_.line({texts::kMoveBy, fields});
      case script::Kind::Key:
        if (!steps_.line({texts::kKey, fields})) return false;
        if (keys_) keys_->key(a, b);
        break;
      case script::Kind::Combo:
        if (!steps_.line({texts::kCombo, fields, texts::kComboEnd}))
          return false;
        if (keys_) keys_->combination(a, b);
        break;
      case script::Kind::Other:
        break;
    }
    return steps_.live();
  }

  // A window row: its window found (again, once the one found before is gone), then the pointer moved
  // to its client point and clicked there, or the click posted to it. No window: a log line, and the
  // run goes on.
  bool perform(const script::WindowRow& row) {
    int x = row.x, y = row.y;
    jitter_point(x, y);
    const uint64_t window = window_for(row);
    const bool background = row.kind == script::WindowKind::Background;
    const std::string click = joined({texts::kClick, point_text(row.button, row.action, ':')});
    std::optional<ScreenPoint> at;
    if (window && !background) at = windows_->to_screen(window, x, y);
    if (!window || (!background && !at))
      return steps_.line({texts::kWindowMissing, row.title});
    if (background) {
      if (!steps_.append(click)) return false;
      run_.pass([&] { windows_->post_click(window, x, y, row.button, row.action); });
      return steps_.live();
    }
    if (!mouse_) return steps_.live();
    mouse_->move_to(at->x, at->y);
    if (!steps_.line({texts::kMoveTo, point_text(at->x, at->y)}))
      return false;
    if (row.kind == script::WindowKind::Click) {
      if (!steps_.append(click)) return false;
      mouse_->click(row.button, row.action);
    }
    return steps_.live();
  }

  bool perform(std::monostate) { return steps_.live(); }

  // A screen row: looks about every 10 ms until what it waits for shows or its time runs out, then
  // says which; a picture found may then be pointed at or clicked. The wait lies outside the rows'
  // schedule, so the next row's delay counts from its end.
  bool perform(const script::ScreenRow& row) {
    const std::string subject = script::screen_row_subject(row);
    const int64_t start = steps_.now_us();
    std::optional<ScreenPoint> found;
    bool readable = true, waited = false;
    while ((readable = look(row, found)) && !found && steps_.live()) {
      if (row.wait > 0 && steps_.now_us() - start >= ms_to_us(row.wait)) break;
      if (!steps_.pause_us(kScreenPollUs)) return false;
      waited = true;
    }
    if (waited) steps_.resume_schedule();
    if (!readable) return steps_.line({texts::kPictureUnreadable, subject});
    if (found) return seen(row, subject, *found);
    if (!steps_.line({texts::kScreenTimedOut, subject})) return false;
    if (host_.pace().timeout_stops && steps_.live()) {
      host_.stop_all();
      run_.stop();
    }
    return steps_.live();
  }

  // One look at the screen; false when the row's picture cannot be read.
  bool look(const script::ScreenRow& row, std::optional<ScreenPoint>& found) {
    if (!screen_) return true;
    if (row.kind == script::ScreenKind::Pixel) {
      const auto colour = screen_->pixel(row.x, row.y);
      if (colour && image::channel_distance(*colour, row.colour) <= row.tolerance) found = ScreenPoint{row.x, row.y};
      return true;
    }
    const Screen::Sighting s = screen_->find(row.file, row.x1, row.y1, row.x2, row.y2, row.tolerance);
    if (s.look == Screen::Look::Found) found = s.centre;
    return s.look != Screen::Look::Unreadable;
  }

  bool seen(const script::ScreenRow& row, const std::string& subject, ScreenPoint at) {
    if (!steps_.line({texts::kScreenFound, subject})) return false;
    if (row.kind != script::ScreenKind::Picture || row.action == 0 || !mouse_) return steps_.live();
    mouse_->move_to(at.x, at.y);
    if (!steps_.line({texts::kMoveTo, point_text(at.x, at.y)})) return false;
    if (row.action == 2) {
      if (!steps_.line({texts::kClick, "1:1"})) return false;
      mouse_->click(1, 1);
    }
    return steps_.live();
  }

  uint64_t window_for(const script::WindowRow& row) {
    if (!windows_) return 0;
    auto it = std::find_if(found_.begin(), found_.end(),
                           [&](const Found& f) { return f.window_class == row.window_class && f.title == row.title; });
    if (it == found_.end()) it = found_.insert(found_.end(), {row.window_class, row.title, 0});
    if (it->window == 0 || !windows_->alive(it->window)) it->window = windows_->find(row.window_class, row.title);
    return it->window;
  }

  ProgramHost& host_;
  Run& run_;
  Steps steps_;
  Windows* windows_;
  Screen* screen_;
  struct Found {
    std::string window_class, title;
    uint64_t window;
  };
  std::vector<Found> found_;  // per class and title, for the run: a script names a few windows
  input::Operations* mouse_ = nullptr;
  input::Operations* keys_ = nullptr;
  int pass_ = 0;
  const Start& start_;
  Pace pace_;
  std::optional<Jitter> jitter_;
};

}  // namespace

Ending play_program(ProgramHost& host, const Devices& devices, Run& run, const Start& start) {
  return ProgramRun(host, devices, run, start).play();
}

void play_generic(Host& host, const Devices& devices, Run& run) {
  Steps steps(host, devices, run);
  const std::string send_line = std::string(texts::kGenericSend) + " " + std::string(kCrLf);
  int off = 0;
  while (steps.live()) {
    if (!steps.replace(std::string(texts::kGenericHeader) + steps.now_text() + std::string(kCrLf))) return;
    const int keyboard = text_to_int(host.keyboard_type_text());
    const int mouse = text_to_int(host.mouse_type_text());
    input::Operations& normal = steps.normal();
    input::Operations& enhanced = steps.enhanced();

    // F12 with Tab.
    if (keyboard == 1) {
      normal.key_chord(123, 9, 0);
    } else if (keyboard == 2) {
      enhanced.key(123, 1);
      enhanced.key(9, 0);
      enhanced.key(123, 2);
    }
    if (!steps.append(send_line) || !steps.wait_ms(500)) return;

    // Enter, and Enter again a second later.
    if (keyboard == 1 || keyboard == 2) {
      auto enter = [&] { keyboard == 1 ? normal.key_chord(13, 0, 0) : enhanced.key(13, 0); };
      enter();
      if (!steps.wait_ms(1000)) return;
      enter();
    }
    if (!steps.append(send_line) || !steps.wait_ms(100)) return;

    // Space.
    if (keyboard == 1) normal.key_chord(32, 0, 0);
    else if (keyboard == 2) enhanced.key(32, 0);
    if (!steps.append(send_line) || !steps.wait_ms(500)) return;

    // Clicks, or a drift of the pointer back and forth with a right click.
    if (mouse == 1) {
      normal.click_at(500, 300, 0);
      if (!steps.wait_ms(1000)) return;
      normal.click_at(500, 800, 1);
    } else if (mouse == 2) {
      off = off >= 50 ? -50 : off + 10;
      const int step = off > 0 ? 5 : -5;
      enhanced.move_by(step, step);
      if (!steps.wait_ms(1000)) return;
      enhanced.click(2, 1);
    }
    if (!steps.append(std::string(texts::kGenericSend) + std::to_string(off) + std::string(kCrLf)) ||
        !steps.wait_ms(1000))
      return;
  }
}

}  // namespace sk::playback
