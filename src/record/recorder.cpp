/*
 * Turns button, key and pointer events into action-list rows, each with the delay since the row
 * before. record does the sorting under the mutex: it leaves out events outside a recording, input
 * made during a pause and the program's own clicks and hotkeys, then forms rows through append or,
 * for window rows, directly. Both ways take the delay from next_delay, which also moves the time
 * chain on, so it is called once per row. The private helpers take no lock and rely on their
 * caller holding it.
 */
#include "record/recorder.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "input/keys.h"
#include "record/texts.h"
#include "script/action_line.h"
#include "script/window_row.h"
#include "support/text.h"

namespace sk::record {
namespace {

// Hook notifications, as numbered by Windows.
constexpr int kHcAction = 0;
constexpr unsigned kWmKeyDown = 0x0100;
constexpr unsigned kWmKeyUp = 0x0101;
constexpr unsigned kWmLButtonDown = 0x0201;
constexpr unsigned kWmLButtonUp = 0x0202;
constexpr unsigned kWmRButtonDown = 0x0204;
constexpr unsigned kWmRButtonUp = 0x0205;
constexpr unsigned kWmMButtonDown = 0x0207;
constexpr unsigned kWmMButtonUp = 0x0208;

// FILETIME of 1970-01-01 00:00 UTC.
constexpr uint64_t kUnixEpochFileTime = 116'444'736'000'000'000ull;

std::string_view button_name(MouseButton button) {
  switch (button) {
    case MouseButton::Right:
      return texts::kRightButton;
    case MouseButton::Middle:
      return texts::kMiddleButton;
    case MouseButton::Left:
      break;
  }
  return texts::kLeftButton;
}

std::string pair_text(int32_t a, int32_t b) { return std::to_string(a) + "," + std::to_string(b); }

}  // namespace

std::optional<ButtonEvent> mouse_hook_event(int code, unsigned message) {
  if (code != kHcAction) return std::nullopt;
  switch (message) {
    case kWmLButtonDown:
      return ButtonEvent{MouseButton::Left, true};
    case kWmLButtonUp:
      return ButtonEvent{MouseButton::Left, false};
    case kWmRButtonDown:
      return ButtonEvent{MouseButton::Right, true};
    case kWmRButtonUp:
      return ButtonEvent{MouseButton::Right, false};
    case kWmMButtonDown:
      return ButtonEvent{MouseButton::Middle, true};
    case kWmMButtonUp:
      return ButtonEvent{MouseButton::Middle, false};
    default:
      return std::nullopt;
  }
}

std::optional<KeyEvent> keyboard_hook_event(int code, unsigned message, int vk) {
  if (code != kHcAction) return std::nullopt;
  if (message == kWmKeyDown) return KeyEvent{vk, true};
  if (message == kWmKeyUp) return KeyEvent{vk, false};
  return std::nullopt;
}

// 15,000 units after the epoch give 1 and 15,000 before it give -1; an unsigned difference would
// wrap to a huge number instead.
int64_t unix_ms_from_file_time(uint64_t file_time) {
  // Signed before dividing, so a time before 1970 truncates toward zero as well.
  return (static_cast<int64_t>(file_time) - static_cast<int64_t>(kUnixEpochFileTime)) / 10'000;
}

float offset_ratio(std::string_view text) { return static_cast<float>(text_to_double(text)); }

int32_t scaled_offset(int32_t moved, float ratio) {
  return float_to_int(static_cast<double>(moved) * static_cast<double>(ratio));
}

Recorder::Recorder(const SystemClock& clock) : clock_(clock) {}

void Recorder::set_options(Options options) {
  std::lock_guard lock(mutex_);
  options_ = std::move(options);
}

void Recorder::set_origin(Point origin) {
  std::lock_guard lock(mutex_);
  origin_ = origin;
}

Point Recorder::origin() const {
  std::lock_guard lock(mutex_);
  return origin_;
}

StartSteps Recorder::start() {
  std::lock_guard lock(mutex_);
  last_time_ms_.reset();
  offset_started_ = false;
  last_sample_.reset();
  paused_at_ms_.reset();
  swallowed_keys_.clear();
  swallowed_buttons_ = 0;
  held_modifiers_ = 0;  // keys between recordings are not seen
  // These three are copied so that set_options during a recording cannot switch them midway.
  mouse_ = options_.mouse;
  keyboard_ = options_.keyboard;
  window_rows_ = options_.window_rows;
  if (options_.clear_old_rows) waiting_.clear();
  recording_.store(true, std::memory_order_release);
  return {options_.clear_old_rows, mouse_, keyboard_};
}

void Recorder::stop() {
  std::lock_guard lock(mutex_);
  // Holding the mutex lets a record call already under way finish first; later ones see false and
  // leave.
  recording_.store(false, std::memory_order_release);
  last_time_ms_.reset();
  paused_at_ms_.reset();
}

void Recorder::pause() {
  std::lock_guard lock(mutex_);
  // A second pause keeps the first one's time, so the whole span is taken out on resume.
  if (recording_.load(std::memory_order_relaxed) && !paused_at_ms_) paused_at_ms_ = clock_.now_ms();
}

void Recorder::resume(Point at) {
  std::lock_guard lock(mutex_);
  if (!paused_at_ms_) return;
  const int64_t paused = std::max<int64_t>(clock_.now_ms() - *paused_at_ms_, 0);
  paused_at_ms_.reset();
  // Moving the previous row's time forward hides the pause. With a row at 1000, a pause at 1400
  // and a resume at 9400, the time becomes 9000, and a row at 9500 gets 500: 400 before the pause
  // and 100 after.
  if (last_time_ms_) *last_time_ms_ += paused;
  last_move_ms_ += paused;
  // Offset rows replay what the hand did while recording, not where it went during the pause;
  // absolute rows go to where the pointer is now.
  if (options_.offset_mode) {
    last_pointer_ = at;
    offset_started_ = true;
  }
  // With thinning on and absolute rows, a press right after the resume finds this place different
  // from last_pointer_ and records the move to it first.
  last_sample_ = at;
}

bool Recorder::paused() const {
  std::lock_guard lock(mutex_);
  return paused_at_ms_.has_value();
}

// Tells whether the key event belongs to one of the program's own hotkeys. It changes
// held_modifiers_ and swallowed_keys_, so it has to see key events in order, including those
// during a pause.
bool Recorder::own_hotkey(const KeyEvent& key) {
  constexpr unsigned kCtrl = 2, kShift = 4;
  unsigned bit = 0;
  // The general, left and right codes share one bit, and the bits equal those of
  // Hotkey::modifiers, so the two can be compared directly below.
  if (key.vk == 0x10 || key.vk == 0xA0 || key.vk == 0xA1) bit = kShift;
  if (key.vk == 0x11 || key.vk == 0xA2 || key.vk == 0xA3) bit = kCtrl;
  if (bit) held_modifiers_ = key.down ? held_modifiers_ | bit : held_modifiers_ & ~bit;
  const auto swallowed = std::find(swallowed_keys_.begin(), swallowed_keys_.end(), key.vk);
  if (swallowed != swallowed_keys_.end()) {
    // Repeats add no second entry, so one release clears the key.
    if (!key.down) swallowed_keys_.erase(swallowed);
    return true;  // its release, or a repeat
  }
  if (!key.down) return false;
  const bool own = std::any_of(options_.own_hotkeys.begin(), options_.own_hotkeys.end(), [&](const Options::Hotkey& h) {
    // The match is exact: with Ctrl and Shift held (6), a hotkey asking for Ctrl alone (2) does
    // not fit.
    return h.vk == key.vk && h.modifiers == held_modifiers_;
  });
  if (own) swallowed_keys_.push_back(key.vk);
  return own;
}

bool Recorder::record(const Event& event) {
  std::lock_guard lock(mutex_);
  if (!recording_.load(std::memory_order_relaxed)) return false;
  // One event can add two rows, a move and then a press, so the result compares sizes instead of
  // counting events.
  const size_t before = waiting_.size();
  if (const auto* button = std::get_if<ButtonEvent>(&event)) {
    const unsigned bit = 1u << static_cast<int>(button->button);
    if (button->down && button->on_own_window) swallowed_buttons_ |= bit;
    // Comes before the pause test so the bit stays right during a pause: a press on the own window
    // while paused still swallows its release after the resume.
    if (swallowed_buttons_ & bit) {
      if (!button->down) swallowed_buttons_ &= ~bit;
      return false;
    }
    if (paused_at_ms_) return false;
    if (mouse_ && window_rows_ && button->window) {
      script::WindowRow row{script::WindowKind::Click, button->window->window_class, button->window->title,
                            button->window->client.x, button->window->client.y, static_cast<int>(button->button),
                            button->down ? 3 : 4, 0};
      // Taken only once the row is certain, because next_delay restarts the interval for the
      // following row.
      row.delay = next_delay();
      waiting_.push_back({script::format_window_row(row), script::describe_window_row(row)});
    } else if (mouse_) {
      // If the last kept place is (100,100) and a sample at (103,100) was thinned out, the move to
      // (103,100) is recorded here, so the press replays at the right spot.
      if (options_.thin_moves && last_sample_ && *last_sample_ != last_pointer_) record_move(*last_sample_);
      append(script::Kind::Mouse, static_cast<int>(button->button), button->down ? 3 : 4,
             std::string(button_name(button->button)) + std::string(button->down ? texts::kPressed : texts::kReleased));
    }
  } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
    // own_hotkey stands first so that it runs during a pause too; swapping the operands would
    // leave modifiers and swallowed keys stale.
    if (own_hotkey(*key) || paused_at_ms_) return false;
    if (keyboard_) {
      append(script::Kind::Key, key->vk, key->down ? 1 : 2,
             std::string(texts::kKeyPrefix) + keys::name_of(key->vk) +
                 std::string(key->down ? texts::kPressed : texts::kReleased));
    }
  } else if (const auto* begin = std::get_if<PointerStart>(&event)) {
    if (mouse_ && !window_rows_) {
      offset_started_ = false;
      last_sample_.reset();
      if (options_.thin_moves) last_move_ms_ = clock_.now_ms();  // thinned from the start's place
      if (!options_.offset_mode) {
        last_pointer_ = begin->at;
      } else {
        // record_move takes its first reference from origin_ itself; last_pointer_ is set for the
        // thinning distance and for the check before a press.
        last_pointer_ = origin_;
        if (options_.origin_first_row) {
          append(script::Kind::MoveTo, origin_.x, origin_.y, std::string(texts::kMovePrefix) + pair_text(origin_.x, origin_.y));
        }
      }
    }
  } else if (const auto* sample = std::get_if<PointerSample>(&event)) {
    if (mouse_ && !window_rows_ && !paused_at_ms_) pointer_sample(sample->at);
  }
  return before == 0 && waiting_.size() > before;
}

void Recorder::pointer_sample(Point at) {
  // Stored before thinning, so a press can still catch up with a place that got no row.
  last_sample_ = at;
  if (options_.thin_moves) {
    const int64_t dx = at.x - last_pointer_.x, dy = at.y - last_pointer_.y;
    const int64_t px = options_.thin_px;
    // Compares squares, which needs no root. With thin_px 5, a step of (3,4) gives 25 and is kept;
    // (3,3) gives 18 and is dropped unless thin_ms has passed.
    if (dx * dx + dy * dy < px * px && clock_.now_ms() - last_move_ms_ < options_.thin_ms) return;
  }
  record_move(at);
}

void Recorder::record_move(Point at) {
  if (!options_.offset_mode) {
    if (at == last_pointer_) return;
    append(script::Kind::MoveTo, at.x, at.y, std::string(texts::kMovePrefix) + pair_text(at.x, at.y));
    last_pointer_ = at;
    // append has just set last_time_ms_ through next_delay, so it holds a value here and equals
    // the new row's time.
    last_move_ms_ = *last_time_ms_;
    return;
  }
  const Point reference = offset_started_ ? last_pointer_ : origin_;
  if (at == reference) return;
  const float ratio = offset_ratio(options_.ratio_text);
  // Scales the movement since the last real pointer place: from (100,100) to (110,96) at 0.5 the
  // row holds 5,-2, and the next one is measured from (110,96).
  const int32_t dx = scaled_offset(at.x - reference.x, ratio);
  const int32_t dy = scaled_offset(at.y - reference.y, ratio);
  append(script::Kind::MoveBy, dx, dy, std::string(texts::kOffsetPrefix) + pair_text(dx, dy));
  offset_started_ = true;
  last_pointer_ = at;
  last_move_ms_ = *last_time_ms_;
}

int32_t Recorder::next_delay() {
  const int64_t now = clock_.now_ms();
  // A system clock stepped back (time synchronisation) must not give a negative delay; a gap of
  // weeks saturates where playback reads delays.
  const int64_t elapsed = last_time_ms_ ? std::clamp<int64_t>(now - *last_time_ms_, 0, INT32_MAX) : kFirstDelayMs;
  // Also follows a clock that stepped back, so one delay suffers at most: after 5000, a row at
  // 3000 gets 0 and one at 3200 gets 200.
  last_time_ms_ = now;
  return static_cast<int32_t>(elapsed);
}

void Recorder::append(script::Kind kind, int32_t a, int32_t b, const std::string& summary) {
  // Read once and used twice, so the stored line and its description show the same delay.
  const int32_t delay = next_delay();
  waiting_.push_back({script::format_action_line(kind, a, b, delay),
                      std::to_string(delay) + std::string(texts::kDelaySuffix) + summary});
}

std::vector<script::Row> Recorder::take_rows() {
  std::lock_guard lock(mutex_);
  // Leaves the list empty, so the next row formed makes record return true and the UI is woken
  // again.
  return std::exchange(waiting_, {});
}

}  // namespace sk::record
