#pragma once
// The recorder's rules: which hook notifications count, and how each recorded event becomes a row of
// the action list. The Windows side only feeds events in and shows what comes out:
//
//   hook thread (low-level callbacks)   poller thread (every 1 ms)        UI thread
//   mouse_hook_event / keyboard_...     record(PointerStart), then         start() / stop()
//   -> record(event), wake UI if true   record(PointerSample) while        take_rows() -> list view
//                                       recording()                        set_options / set_origin
//
// Every member takes the recorder's own lock, so the hook thread and the poller call it directly.
// The clock is read under that lock: rows are formed in the order of their timestamps and each delay
// comes from the previous row's time, whichever thread formed it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "input/backends.h"
#include "script/action_line.h"
#include "script/script_file.h"

namespace sk::record {

using input::Point;

// ---- Events --------------------------------------------------------------------------------------

enum class MouseButton { Left = 1, Right = 2, Middle = 3 };  // the value is the action line's a

// The top-level window under the pointer and the pointer in its client pixels, for window rows.
struct WindowSpot {
  std::string window_class;  // UTF-8
  std::string title;         // UTF-8
  Point client;
};
struct ButtonEvent {
  MouseButton button = MouseButton::Left;
  bool down = true;
  bool on_own_window = false;  // pressed on the recorder's own window: never recorded, nor its release
  std::optional<WindowSpot> window;  // given by the hook when window rows are recorded
};
struct KeyEvent {
  int vk = 0;  // virtual-key code
  bool down = true;
};
// The poller begins: the pointer is at `at`.
struct PointerStart {
  Point at;
};
// One poll: the pointer is at `at` (whether it moved is decided here).
struct PointerSample {
  Point at;
};
using Event = std::variant<ButtonEvent, KeyEvent, PointerStart, PointerSample>;

// Low-level hook notifications: only hook code 0 (HC_ACTION) counts.
// Left, right and middle button down/up; movement, wheel and the X buttons give nothing.
std::optional<ButtonEvent> mouse_hook_event(int code, unsigned message);
// WM_KEYDOWN and WM_KEYUP only. The system-key notifications (Alt itself, any key while Alt is held,
// so also the Alt+Home that stops a recording) give nothing.
std::optional<KeyEvent> keyboard_hook_event(int code, unsigned message, int vk);

// ---- Clock ---------------------------------------------------------------------------------------

// The system clock in milliseconds since 1970-01-01 00:00 UTC.
class SystemClock {
 public:
  virtual ~SystemClock() = default;
  virtual int64_t now_ms() const = 0;
};

// A FILETIME value (100 ns units since 1601) as milliseconds since 1970, truncated toward zero.
int64_t unix_ms_from_file_time(uint64_t file_time);

// ---- Recorder ------------------------------------------------------------------------------------

inline constexpr int64_t kFirstDelayMs = 10;  // the first row after a start, however long it took
inline constexpr int kStartWaitMs = 500;      // between the start and installing the hooks
inline constexpr int kPollPeriodMs = 1;

// The recorder window's option controls, sent whenever one of them changes. Each field says when it
// is read.
struct Options {
  bool mouse = true;             // 选择框1: at start
  bool keyboard = true;          // 选择框2: at start
  bool clear_old_rows = true;    // 选择框_code_clean: at start
  bool origin_first_row = true;  // 选择框_偏移_首行移动到原点: at PointerStart
  bool offset_mode = false;      // 单选框2_sb selected (else 单选框1_sb): at every pointer event
  std::string ratio_text = "1";  // 编辑框_偏移_比例值: at every offset row
  // 选择框_精简移动 and its two boxes, at every pointer sample: a move is kept only when it is at
  // least thin_px pixels or thin_ms milliseconds from the last kept one. A press or release first
  // records the move it would otherwise happen away from.
  // 选择框_按窗口坐标录制, at start: presses and releases become "wc" rows at the client point of the
  // top-level window under the pointer, which move there themselves, so no move row is recorded.
  bool window_rows = false;
  bool thin_moves = false;
  int thin_px = 5;
  int thin_ms = 100;
  // The program's own hotkeys without Alt (Alt combinations never reach the recorder), at start:
  // such a key pressed with exactly these modifiers is not recorded, nor its release.
  struct Hotkey {
    int vk = 0;
    unsigned modifiers = 0;  // MOD_CONTROL 2 | MOD_SHIFT 4
  };
  std::vector<Hotkey> own_hotkeys;
};

// What the window does after start(), in this order.
struct StartSteps {
  bool clear_rows = false;  // delete every row of the action list now
  // After waiting kStartWaitMs (messages served): start the poller, then install the mouse hook.
  bool mouse = false;
  bool keyboard = false;  // then install the keyboard hook
};

class Recorder {
 public:
  explicit Recorder(const SystemClock& clock);

  void set_options(Options options);
  // The origin of offset mode; (0, 0) until set. The window sets it back to (0, 0) when it opens.
  void set_origin(Point origin);
  Point origin() const;

  // A new recording: the timing chain restarts (first row kFirstDelayMs) and, with clear_old_rows,
  // rows formed earlier and not yet taken are dropped with the list they belonged to.
  StartSteps start();
  // Ends the recording at once: no row is formed after it returns. Rows formed before stay for
  // take_rows(). The next start begins a new timing chain.
  void stop();
  // Lock-free, for the poller's loop test.
  bool recording() const { return recording_.load(std::memory_order_acquire); }
  // A pause keeps the recording but forms no row until resume(); the paused time does not count in
  // the next row's delay. The pointer is at `at` on resume: offset rows measure from there.
  void pause();
  void resume(Point at);
  bool paused() const;

  // Forms the event's row, if it gives one, and keeps it for take_rows(). Returns true when that row
  // is the first one waiting, so a producer wakes the UI thread once per batch. Events of a kind the
  // start left off (mouse or keyboard) and events outside a recording give nothing.
  bool record(const Event& event);
  // The rows formed since the last call, in order, for the end of the action list.
  std::vector<script::Row> take_rows();

 private:
  void append(script::Kind kind, int32_t a, int32_t b, const std::string& summary);
  int32_t next_delay();
  void pointer_sample(Point at);
  void record_move(Point at);
  bool own_hotkey(const KeyEvent& key);

  const SystemClock& clock_;
  mutable std::mutex mutex_;
  std::atomic<bool> recording_{false};
  // Guarded by mutex_.
  Options options_;
  bool window_rows_ = false;
  bool mouse_ = false;     // the options of the running recording
  bool keyboard_ = false;
  Point origin_;
  std::optional<int64_t> last_time_ms_;  // none: the next row is the first of its chain
  Point last_pointer_;
  bool offset_started_ = false;  // offset mode has written its first "@y" row
  std::optional<Point> last_sample_;   // where the pointer was last seen, kept or thinned out
  int64_t last_move_ms_ = 0;           // when the last move row was kept
  std::optional<int64_t> paused_at_ms_;
  unsigned held_modifiers_ = 0;        // Ctrl and Shift as the recorded key events left them
  std::vector<int> swallowed_keys_;    // own hotkeys whose release is not recorded either
  unsigned swallowed_buttons_ = 0;     // bit per MouseButton pressed on the recorder's window
  std::vector<script::Row> waiting_;
};

// The offset ratio as the edit box holds it: single precision, text without a number -> 0.
float offset_ratio(std::string_view text);
// One coordinate's movement times the ratio, truncated toward zero (1 pixel at 0.5 -> 0). The product
// is exact in double, so the ratio's single-precision error shows: 10 pixels at "0.7" give 6.
int32_t scaled_offset(int32_t moved, float ratio);

}  // namespace sk::record
