#include "playback/engine.h"

#include <string>

#include "playback/pacer.h"
#include "playback/texts.h"
#include "script/action_line.h"
#include "support/text.h"

namespace sk::playback {
namespace {

constexpr std::string_view kCrLf = "\r\n";

int64_t ms_to_us(int64_t ms) { return input::wait_amount_us(ms, 0); }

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
  std::string now_text() { return format_datetime(host_.local_time()); }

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

class ProgramRun {
 public:
  ProgramRun(ProgramHost& host, const Devices& devices, Run& run, const Start& start)
      : host_(host), run_(run), steps_(host, devices, run), start_(start) {}

  Ending play() {
    if (!steps_.live()) return Ending::Stopped;
    mouse_ = steps_.backend(text_to_int(host_.mouse_type_text()));
    keys_ = steps_.backend(text_to_int(host_.keyboard_type_text()));
    while (steps_.live()) {
      const int n = host_.row_count();
      const int order = known_order(host_.order());
      if (!steps_.replace(std::string(texts::kOrderHeaders[order]) + steps_.now_text() + std::string(kCrLf)))
        break;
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
    auto action = script::parse_action_line(text);
    if (!action) return steps_.append(std::string(texts::kReadFailed) + text + std::string(kCrLf));
    if (!steps_.append(std::string(texts::kReadOk) + text + std::string(kCrLf))) return false;

    if (known_order(host_.order()) == kBackAndForthInverted && pass_ % 2 == 1) invert_press(*action);
    const std::string delay = std::to_string(action->delay);
    if (!bottom_up(known_order(host_.order()), pass_)) {
      if (!steps_.append(std::string(texts::kClock) + delay + std::string(texts::kClockBefore) + text +
                         std::string(kCrLf)))
        return false;
      if (!steps_.wait_ms(action->delay)) return false;
    }
    if (!perform(*action)) return false;
    if (bottom_up(known_order(host_.order()), pass_)) {
      if (!steps_.append(std::string(texts::kClock) + text + std::string(texts::kClockAfter) + delay +
                         std::string(texts::kMilliseconds) + std::string(kCrLf)))
        return false;
      if (!steps_.wait_ms(action->delay)) return false;
    }
    return steps_.live();
  }

  // The lines show the fields as written; the backends get their integers. A type other than 1 or
  // 2 sends nothing, and then the two move lines are not written either.
  bool perform(const script::Action& action) {
    const int a = script::field_value(action.a);
    const int b = script::field_value(action.b);
    const std::string fields = action.a + "," + action.b;
    switch (action.type()) {
      case script::Kind::Mouse:
        if (!steps_.append(std::string(texts::kClick) + action.a + ":" + action.b + std::string(kCrLf)))
          return false;
        if (mouse_) mouse_->click(a, b);
        break;
      case script::Kind::MoveTo:
        if (!mouse_) break;
        mouse_->move_to(a, b);
        return steps_.append(std::string(texts::kMoveTo) + fields + std::string(kCrLf));
      case script::Kind::MoveBy:
        if (!mouse_) break;
        mouse_->move_by(a, b);
        return steps_.append(std::string(texts::kMoveBy) + fields + std::string(kCrLf));
      case script::Kind::Key:
        if (!steps_.append(std::string(texts::kKey) + fields + std::string(kCrLf))) return false;
        if (keys_) keys_->key(a, b);
        break;
      case script::Kind::Combo:
        if (!steps_.append(std::string(texts::kCombo) + fields + std::string(texts::kComboEnd) +
                           std::string(kCrLf)))
          return false;
        if (keys_) keys_->combination(a, b);
        break;
      case script::Kind::Other:
        break;
    }
    return steps_.live();
  }

  ProgramHost& host_;
  Run& run_;
  Steps steps_;
  input::Operations* mouse_ = nullptr;
  input::Operations* keys_ = nullptr;
  int pass_ = 0;
  const Start& start_;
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
