// The recorder window "霜岭编程录制模块 Ru8": its controls, the hook thread, the pointer poller and the
// hand-over of rows to the main window's action list. Which events count and how rows read is
// decided in recorder.h; this file wires it to the system.
#include "record/recorder_win.h"

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <stop_token>
#include <string_view>
#include <utility>

#include "ui/controls.h"
#include "ui/hotkeys_win.h"
#include "input/system_win.h"
#include "record/recorder.h"
#include "record/texts.h"
#include "record/window.h"
#include "support/handle_win.h"
#include "support/message_pump_win.h"
#include "support/sound.h"
#include "support/wide_win.h"
#include "ui/dialog_win.h"
#include "support/worker_win.h"
#include "tools/placement.h"
#include "tools/window_ops_win.h"
#include "tools/window_picker_win.h"

namespace sk::record {
namespace {

// Posted to the recorder window when rows wait to be taken (once per batch, see Recorder::record).
constexpr UINT_PTR kTakeRowsTimer = 7;
constexpr UINT kTakeRowsMs = 15;    // rows reach the list in batches, at most this late
constexpr int kRestPolls = 50;      // unchanged 1 ms polls before the poller counts the pointer at rest
constexpr DWORD kRestPollMs = 50;   // a resting poller's look, when no mouse hook wakes it
// Posted from WM_INITDIALOG: the conflict message is shown once the window is on screen.
constexpr UINT kHotkeyRefused = WM_APP + 62;
// How long the UI thread waits for the hook thread or the poller to end (they end at once; the
// bound only keeps a stuck thread from hanging the window).
constexpr DWORD kThreadBoundMs = 2000;

// The components of window.h by name, as the control table numbers them.
struct NamedId {
  std::string_view name;
  int id;
};
constexpr std::array<NamedId, 23> kIds = {{
    {"按钮1", IDC_REC_TOGGLE},
    {"选择框1", IDC_REC_MOUSE},
    {"选择框2", IDC_REC_KEYBOARD},
    {"标签_sb", IDC_REC_MODE_LABEL},
    {"单选框1_sb", IDC_REC_ABSOLUTE},
    {"单选框2_sb", IDC_REC_OFFSET},
    {"标签_偏移比例", IDC_REC_RATIO_LABEL},
    {"编辑框_偏移_比例值", IDC_REC_RATIO},
    {"选择框_偏移_首行移动到原点", IDC_REC_ORIGIN_FIRST},
    {"选择框_code_clean", IDC_REC_CLEAN},
    {"标签4", IDC_REC_KINDS_LABEL},
    {"标签6", IDC_REC_CODE_LABEL},
    {"标签2", IDC_REC_ADVICE},
    {"标签1", IDC_REC_STATUS},
    {"图片框1", IDC_REC_PICKER},
    {"选择框3", IDC_REC_FLAG},
    {"按钮_暂停", IDC_REC_PAUSE},
    {"选择框_精简移动", IDC_REC_THIN},
    {"编辑框_精简像素", IDC_REC_THIN_PX},
    {"标签_精简像素", IDC_REC_THIN_PX_LABEL},
    {"编辑框_精简毫秒", IDC_REC_THIN_MS},
    {"标签_精简毫秒", IDC_REC_THIN_MS_LABEL},
    {"选择框_按窗口坐标录制", IDC_REC_WINDOW_ROWS},
}};

constexpr int id_of(std::string_view name) {
  for (const NamedId& n : kIds)
    if (n.name == name) return n.id;
  return 0;
}

using ui::set_text;
using ui::show_message;
using ui::text_of;

class FileTimeClock final : public SystemClock {
 public:
  int64_t now_ms() const override {
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    return unix_ms_from_file_time(static_cast<uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime);
  }
};

// ---- Hook thread ------------------------------------------------------------------------------------

// Where the hook callbacks deliver. Low-level hook procedures carry no context of their own; the hook
// thread sets this before it installs its hooks and clears it after removing them.
struct HookSink {
  Recorder* recorder = nullptr;
  HWND own = nullptr;  // the recorder window: presses on it (or on its boxes) are not the user's script
  bool window_rows = false;  // presses name the top-level window under the pointer
  // The poller sleeps while the pointer rests; the mouse hook's first move after the rest wakes it.
  HANDLE moved = nullptr;
  std::atomic<bool>* resting = nullptr;
};
std::atomic<const HookSink*> g_sink{nullptr};

// The callbacks only form the row under the recorder's lock: Windows drops a low-level hook whose
// callback is slow, and a list insert can take milliseconds. The UI thread collects the rows on a
// timer, so the callback makes no call into the system either (a posted message costs tens of
// microseconds under Wine).
void deliver(const Event& event) {
  const HookSink* sink = g_sink.load(std::memory_order_acquire);
  if (sink) sink->recorder->record(event);
}

// How long the callbacks take, entry to return: the last kTimings of them, for the benchmark. Two
// counter reads and a store per event.
constexpr size_t kTimings = 1 << 14;
std::atomic<size_t> g_timed{0};

// On the heap: a zeroed global array would ride in the exe's data (128 KiB of zeros) under
// -fdata-sections.
std::atomic<int64_t>* timings() {
  static std::atomic<int64_t>* const t = new std::atomic<int64_t>[kTimings]();
  return t;
}

struct Timed {
  int64_t start = input::qpc_now_us();
  ~Timed() {
    const size_t i = g_timed.fetch_add(1, std::memory_order_relaxed);
    timings()[i % kTimings].store(input::qpc_now_us() - start, std::memory_order_relaxed);
  }
};

// The top-level window at a screen point, by class and title, and the point in its client area. The
// title is read without a message to the window: a hung program must not stall the hook.
std::optional<WindowSpot> window_spot(POINT at) {
  HWND top = GetAncestor(WindowFromPoint(at), GA_ROOT);
  if (!top) return std::nullopt;
  wchar_t cls[256] = {}, title[512] = {};
  GetClassNameW(top, cls, 256);
  InternalGetWindowText(top, title, 512);
  POINT client = at;
  ScreenToClient(top, &client);
  return WindowSpot{narrow(cls), narrow(title), {client.x, client.y}};
}

LRESULT CALLBACK mouse_proc(int code, WPARAM wp, LPARAM lp) {
  {
    Timed timed;  // our own work; the next hook's is not ours to count
    if (code == HC_ACTION && wp == WM_MOUSEMOVE) {
      const HookSink* sink = g_sink.load(std::memory_order_acquire);
      if (sink && sink->resting && sink->resting->exchange(false)) SetEvent(sink->moved);
    }
    // Everything is recorded, a running playback's input too: recording meanwhile is the user's
    // business, as the advice label says.
    if (auto event = mouse_hook_event(code, static_cast<unsigned>(wp))) {
      const HookSink* sink = g_sink.load(std::memory_order_acquire);
      const POINT at = reinterpret_cast<const MSLLHOOKSTRUCT*>(lp)->pt;
      if (event->down && sink && sink->own) event->on_own_window = GetAncestor(WindowFromPoint(at), GA_ROOTOWNER) == sink->own;
      if (sink && sink->window_rows) event->window = window_spot(at);
      deliver(*event);
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK keyboard_proc(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION) {
    Timed timed;
    const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
    if (const auto event = keyboard_hook_event(code, static_cast<unsigned>(wp), static_cast<int>(info->vkCode)))
      deliver(*event);
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// The two low-level hooks on a thread of their own with its own message loop: the UI thread's
// list updates and message boxes never delay a callback.
class HookThread {
 public:
  // Starts the thread, which installs the hooks asked for; returns once it has tried (or the bound
  // passed). Nothing happens when neither is asked for.
  void start(bool mouse, bool keyboard, const HookSink* sink) {
    want_mouse_ = mouse;
    want_keyboard_ = keyboard;
    mouse_removal_ = keyboard_removal_ = Removal::None;
    if (!mouse && !keyboard) return;
    // A hook that is not installed counts as a failed removal at the stop.
    if (mouse) mouse_removal_ = Removal::Failed;
    if (keyboard) keyboard_removal_ = Removal::Failed;
    KernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!ready) return;
    thread_id_ = 0;
    const HANDLE ready_event = ready.get();
    const bool started = worker_.start([this, sink, ready_event] {
      MSG msg;
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before WM_QUIT can be posted
      thread_id_ = GetCurrentThreadId();
      g_sink.store(sink, std::memory_order_release);
      const HINSTANCE module = GetModuleHandleW(nullptr);
      HookHandle mouse_hook, keyboard_hook;
      if (want_mouse_) mouse_hook.reset(SetWindowsHookExW(WH_MOUSE_LL, &mouse_proc, module, 0));
      if (want_keyboard_) keyboard_hook.reset(SetWindowsHookExW(WH_KEYBOARD_LL, &keyboard_proc, module, 0));
      SetEvent(ready_event);
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      // Keyboard first: with both present the mouse hook's removal decides the stop's text.
      keyboard_removal_ = remove(keyboard_hook, want_keyboard_);
      mouse_removal_ = remove(mouse_hook, want_mouse_);
      g_sink.store(nullptr, std::memory_order_release);
    });
    if (!started) return;
    const HANDLE handles[] = {ready_event, worker_.handle()};
    MessagePump().wait(handles, kThreadBoundMs);
  }

  // Ends the thread: it removes its hooks and returns from its loop. Waits for it with a bound,
  // serving messages. Returns how the removals went (keyboard, mouse).
  std::pair<Removal, Removal> stop() {
    if (worker_.running()) {
      if (thread_id_ == 0 || !PostThreadMessageW(thread_id_, WM_QUIT, 0, 0)) {
        // The thread has not made its queue yet: it will after the handshake; try again briefly.
        const ULONGLONG end = ms_now() + kThreadBoundMs;
        while (worker_.running() && ms_now() < end &&
               (thread_id_ == 0 || !PostThreadMessageW(thread_id_, WM_QUIT, 0, 0)))
          worker_.wait_serving_messages(5);
      }
      if (!worker_.wait_serving_messages(kThreadBoundMs)) return {Removal::Failed, Removal::Failed};
    }
    const auto result = std::pair{keyboard_removal_, mouse_removal_};
    want_mouse_ = want_keyboard_ = false;
    mouse_removal_ = keyboard_removal_ = Removal::None;
    return result;
  }

 private:
  static Removal remove(HookHandle& hook, bool wanted) {
    if (!wanted) return Removal::None;
    if (!hook) return Removal::Failed;
    return UnhookWindowsHookEx(hook.release()) ? Removal::Removed : Removal::Failed;
  }

  Worker worker_;
  std::atomic<DWORD> thread_id_{0};
  // Written by the thread before the handshake and after its loop; read by the UI thread after it
  // waited for either.
  bool want_mouse_ = false;
  bool want_keyboard_ = false;
  Removal mouse_removal_ = Removal::None;
  Removal keyboard_removal_ = Removal::None;
};

// ---- The window ---------------------------------------------------------------------------------------

class RecorderWindow {
 public:
  RecorderWindow() : recorder_(clock_) {}

  void open(const RecorderShell& shell) {
    if (window_) {
      ShowWindow(hwnd(), SW_SHOWNORMAL);
      SetForegroundWindow(hwnd());
      return;
    }
    shell_ = shell;
    if (shell_.drop_topmost) shell_.drop_topmost();
    session_ = std::stop_source();
    HWND h = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_RECORDER), nullptr,
                                &RecorderWindow::proc, reinterpret_cast<LPARAM>(this));
    if (!h) return;
    ShowWindow(h, SW_SHOW);
    SetForegroundWindow(h);
  }

  // Closing (show_main) or the exit: no recording, no hotkey, no thread survives the window.
  void close(bool show_main) {
    if (!window_) return;
    session_.request_stop();  // a start still in its wait gives up
    ++generation_;
    hotkeys::unregister_hotkey(shell_.main, HOTKEY_RECORDER);
    hotkeys::unregister_hotkey(shell_.main, HOTKEY_RECORDER_PAUSE);
    picker_.cancel();
    stop_recording();
    end_poller();
    WindowHandle closing = std::move(window_);
    closing.reset();
    if (show_main && shell_.main) ShowWindow(shell_.main, SW_SHOW);
  }

 private:
  HWND hwnd() const { return window_.get(); }
  HWND item(int id) const { return GetDlgItem(hwnd(), id); }
  bool checked(int id) const { return IsDlgButtonChecked(hwnd(), id) == BST_CHECKED; }

  static INT_PTR CALLBACK proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
      auto* self = reinterpret_cast<RecorderWindow*>(lp);
      SetWindowLongPtrW(h, DWLP_USER, lp);
      self->window_ = WindowHandle(h);
      self->on_init();
      return TRUE;
    }
    auto* self = reinterpret_cast<RecorderWindow*>(GetWindowLongPtrW(h, DWLP_USER));
    if (!self) return FALSE;
    if (msg == WM_NCDESTROY) {
      SetWindowLongPtrW(h, DWLP_USER, 0);
      if (self->window_.get() == h) self->window_.release();  // destroyed by the system, not by close()
      return FALSE;
    }
    return self->on_message(msg, wp, lp);
  }

  void on_init() {
    set_text(hwnd(), texts::kCaption);
    recorder_.set_origin({});
    for (const Component& c : kComponents) {
      HWND control = item(id_of(c.name));
      if (c.kind != ComponentKind::PictureBox) set_text(control, c.caption);
      if (c.kind == ComponentKind::CheckBox || c.kind == ComponentKind::RadioButton)
        SendMessageW(control, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
      ShowWindow(control, c.visible ? SW_SHOW : SW_HIDE);
    }
    sync_options();
    picker_.attach(item(IDC_REC_PICKER), tools::Glyph::Crosshair,
                   {.released = [this](tools::Point p) { origin_picked({p.x, p.y}); }});

    // Bottom-right, its bottom edge on the taskbar's top.
    const tools::PlacementOutcome place = tools::place_window(
        tools::Corner::BottomRight, tools::screen_size(), {kWindowWidth, kWindowHeight}, tools::taskbar_thickness());
    SetWindowPos(hwnd(), nullptr, place.at.x, place.at.y, kWindowWidth, kWindowHeight, SWP_NOZORDER | SWP_NOACTIVATE);

    if (shell_.main) ShowWindow(shell_.main, SW_HIDE);
    const bool registered = hotkeys::register_hotkey(
        shell_.main, kToggleHotkeyModifiers, kToggleHotkeyVk,
        [this](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
          toggle();
          return 0;
        },
        HOTKEY_RECORDER);
    if (!registered) PostMessageW(hwnd(), kHotkeyRefused, 0, 0);
    // The pause key is a convenience beside the button: taken elsewhere, the button still pauses.
    hotkeys::register_hotkey(
        shell_.main, kToggleHotkeyModifiers, kPauseHotkeyVk,
        [this](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
          pause_or_resume();
          return 0;
        },
        HOTKEY_RECORDER_PAUSE);
  }

  INT_PTR on_message(UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
      case WM_TIMER:
        if (wp != kTakeRowsTimer) return FALSE;
        hand_over_rows();
        return TRUE;
      case kHotkeyRefused: show_message(hwnd(), hotkey_conflict_message()); return TRUE;
      case WM_COMMAND: return on_command(LOWORD(wp), HIWORD(wp)) ? TRUE : FALSE;
      case WM_CLOSE:
        // A close that arrives while a start or stop waits for a thread is taken up once it is done.
        if (transition_) close_pending_ = true;
        else close(true);
        return TRUE;
      default: return FALSE;
    }
  }

  bool on_command(int id, int code) {
    if ((id == IDC_REC_RATIO || id == IDC_REC_THIN_PX || id == IDC_REC_THIN_MS) && code == EN_CHANGE) {
      sync_options();
      return true;
    }
    if (id == IDC_REC_RATIO_LABEL && code == STN_CLICKED) {
      show_message(hwnd(), ratio_help_message());
      return true;
    }
    if (code != BN_CLICKED) return false;
    switch (id) {
      case IDC_REC_TOGGLE: toggle(); return true;
      case IDC_REC_PAUSE: pause_or_resume(); return true;
      case IDC_REC_MOUSE:
        for (std::string_view name : kModeControls) show(id_of(name), checked(IDC_REC_MOUSE));
        show_offset_controls(checked(IDC_REC_OFFSET));
        break;
      case IDC_REC_ABSOLUTE: show_offset_controls(false); break;
      case IDC_REC_OFFSET: ask_origin(); break;
      case IDC_REC_KEYBOARD:
      case IDC_REC_ORIGIN_FIRST:
      case IDC_REC_THIN:
      case IDC_REC_WINDOW_ROWS:
      case IDC_REC_CLEAN: break;
      case IDCANCEL: return true;  // Esc does not close the window in the middle of a recording
      default: return false;
    }
    sync_options();
    return true;
  }

  // ---- Options ----

  void show(int id, bool visible) {
    HWND control = item(id);
    // The dialog keys search a hidden focused control forever (Wine): the focus moves on first.
    if (!visible && GetFocus() == control) SetFocus(item(IDC_REC_TOGGLE));
    ShowWindow(control, visible ? SW_SHOW : SW_HIDE);
  }

  void show_offset_controls(bool visible) {
    for (std::string_view name : kOffsetControls) show(id_of(name), visible);
  }

  void sync_options() {
    Options o;
    o.mouse = checked(IDC_REC_MOUSE);
    o.keyboard = checked(IDC_REC_KEYBOARD);
    o.clear_old_rows = checked(IDC_REC_CLEAN);
    o.origin_first_row = checked(IDC_REC_ORIGIN_FIRST);
    o.offset_mode = checked(IDC_REC_OFFSET);
    o.ratio_text = text_of(item(IDC_REC_RATIO));
    o.window_rows = checked(IDC_REC_WINDOW_ROWS);
    o.thin_moves = checked(IDC_REC_THIN);
    o.thin_px = static_cast<int>(GetDlgItemInt(hwnd(), IDC_REC_THIN_PX, nullptr, FALSE));
    o.thin_ms = static_cast<int>(GetDlgItemInt(hwnd(), IDC_REC_THIN_MS, nullptr, FALSE));
    if (shell_.own_hotkeys) o.own_hotkeys = shell_.own_hotkeys();
    recorder_.set_options(std::move(o));
  }

  void ask_origin() {
    std::string text = origin_text(recorder_.origin());
    const INT_PTR answer = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_RECORDER_ORIGIN), hwnd(),
                                           &RecorderWindow::origin_proc, reinterpret_cast<LPARAM>(&text));
    if (!window_) return;  // closed meanwhile (the exit)
    if (answer == IDOK) {
      const Point origin = parse_origin(text);
      recorder_.set_origin(origin);
      show_offset_controls(true);
      show_message(hwnd(), origin_set_message(origin));
    } else {
      CheckRadioButton(hwnd(), IDC_REC_ABSOLUTE, IDC_REC_OFFSET, IDC_REC_ABSOLUTE);
      show_offset_controls(false);
      show_message(hwnd(), origin_refused_message());
    }
  }

  static INT_PTR CALLBACK origin_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtrW(dlg, DWLP_USER, lp);
      set_text(dlg, texts::kOriginTitle);
      set_text(GetDlgItem(dlg, IDC_REC_ORIGIN_PROMPT), texts::kOriginPrompt);
      set_text(GetDlgItem(dlg, IDC_REC_ORIGIN_TEXT), *reinterpret_cast<std::string*>(lp));
      SendDlgItemMessageW(dlg, IDC_REC_ORIGIN_TEXT, EM_SETSEL, 0, -1);
      SetFocus(GetDlgItem(dlg, IDC_REC_ORIGIN_TEXT));
      return FALSE;  // the focus is set
    }
    if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED) return FALSE;
    switch (LOWORD(wp)) {
      case IDOK:
      case IDC_REC_ORIGIN_OK:
        *reinterpret_cast<std::string*>(GetWindowLongPtrW(dlg, DWLP_USER)) = text_of(GetDlgItem(dlg, IDC_REC_ORIGIN_TEXT));
        EndDialog(dlg, IDOK);
        return TRUE;
      case IDCANCEL:
      case IDC_REC_ORIGIN_CANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
      default: return FALSE;
    }
  }

  void origin_picked(Point p) {
    recorder_.set_origin(p);
    set_text(hwnd(), picked_caption(p));
  }

  // ---- Recording ----

  void toggle() {
    if (!window_ || transition_) return;
    if (checked(IDC_REC_FLAG)) {
      stop_recording();
      sound::play(sound::Effect::RecordStop);
    } else {
      start_recording();
    }
  }

  void start_recording() {
    // Rows that would be cleared and were never saved are asked about first; a toggle meanwhile is
    // ignored and a close waits for the answer.
    if (checked(IDC_REC_CLEAN) && shell_.may_clear_rows) {
      Transition t(*this);
      if (!shell_.may_clear_rows(hwnd()) || !window_) return;
    }
    // 1. Whatever an earlier recording left.
    {
      Transition t(*this);
      end_poller();
      hooks_.stop();
    }
    if (!window_) return;
    const uint64_t generation = ++generation_;
    // 2.-3.
    sync_options();
    const StartSteps steps = recorder_.start();
    CheckDlgButton(hwnd(), IDC_REC_FLAG, BST_CHECKED);
    set_text(item(IDC_REC_STATUS), texts::kStatusStarting);
    if (shell_.begin_rows) shell_.begin_rows(steps.clear_rows);
    // 4. The window stays responsive: a stop or a close meanwhile ends this start here.
    input::PreciseWaiter().wait_for(int64_t{kStartWaitMs} * 1000, session_.get_token());
    if (generation != generation_ || !window_) return;
    // 5.-7.
    {
      Transition t(*this);
      if (steps.mouse) start_poller();
      sink_ = {&recorder_, hwnd(), checked(IDC_REC_WINDOW_ROWS), moved_.get(), &resting_};
      hooks_.start(steps.mouse, steps.keyboard, &sink_);
    }
    if (generation != generation_ || !window_) return;
    SetTimer(hwnd(), kTakeRowsTimer, kTakeRowsMs, nullptr);
    set_text(item(IDC_REC_STATUS), texts::kStatusRecording);
    sound::play(sound::Effect::RecordStart);
  }

  // Pauses a recording under way, or resumes a paused one; nothing outside a recording.
  void pause_or_resume() {
    if (!window_ || transition_ || !checked(IDC_REC_FLAG)) return;
    if (recorder_.paused()) {
      POINT p{};
      GetCursorPos(&p);
      recorder_.resume({p.x, p.y});
      set_text(item(IDC_REC_PAUSE), texts::kPauseButton);
      set_text(item(IDC_REC_STATUS), texts::kStatusRecording);
    } else {
      hand_over_rows();
      recorder_.pause();
      set_text(item(IDC_REC_PAUSE), texts::kResumeButton);
      set_text(item(IDC_REC_STATUS), texts::kStatusPaused);
    }
  }

  void stop_recording() {
    ++generation_;
    recorder_.stop();  // no row is formed after this
    if (window_) set_text(item(IDC_REC_PAUSE), texts::kPauseButton);
    if (window_) KillTimer(hwnd(), kTakeRowsTimer);
    poll_stop_.request_stop();
    CheckDlgButton(hwnd(), IDC_REC_FLAG, BST_UNCHECKED);
    std::pair<Removal, Removal> removed;
    {
      Transition t(*this);
      removed = hooks_.stop();
    }
    hand_over_rows();
    const std::string hotkey = shell_.playback_hotkey_name ? shell_.playback_hotkey_name() : std::string();
    if (window_) set_text(item(IDC_REC_STATUS), stop_status(removed.first, removed.second, hotkey));
  }

  void start_poller() {
    poll_stop_ = std::stop_source();
    poller_.start([this, stop = poll_stop_.get_token()] {
      input::PreciseWaiter waiter;
      const HANDLE moved = moved_.get();
      std::stop_callback wake(stop, [moved] { SetEvent(moved); });
      POINT p{};
      GetCursorPos(&p);
      recorder_.record(PointerStart{{p.x, p.y}});
      POINT last = p;
      int unchanged = 0;
      while (recorder_.recording() && waiter.wait_for(int64_t{kPollPeriodMs} * 1000, stop)) {
        if (!GetCursorPos(&p)) continue;
        recorder_.record(PointerSample{{p.x, p.y}});
        unchanged = p.x == last.x && p.y == last.y ? unchanged + 1 : 0;
        last = p;
        if (unchanged < kRestPolls) continue;
        // At rest: sleep until the mouse hook sees a move (or a stop), polling rarely meanwhile in
        // case no mouse hook is there to say so. A thousand idle polls a second would cost a core's
        // tenth under Wine.
        ResetEvent(moved);
        resting_ = true;
        const bool woken = WaitForSingleObject(moved, kRestPollMs) == WAIT_OBJECT_0;
        resting_ = false;
        if (woken) unchanged = 0;  // otherwise still at rest: one look, then back to sleep
      }
    });
  }

  void end_poller() {
    poll_stop_.request_stop();
    poller_.wait_serving_messages(kThreadBoundMs);
  }

  void hand_over_rows() {
    std::vector<script::Row> rows = recorder_.take_rows();
    if (!rows.empty() && shell_.append_rows) shell_.append_rows(std::move(rows));
  }

  // Marks a wait for a thread: a toggle meanwhile is ignored and a close is put off until it ends.
  struct Transition {
    explicit Transition(RecorderWindow& w) : w(w), outer(std::exchange(w.transition_, true)) {}
    ~Transition() {
      w.transition_ = outer;
      if (!outer && std::exchange(w.close_pending_, false) && w.window_) PostMessageW(w.hwnd(), WM_CLOSE, 0, 0);
    }
    RecorderWindow& w;
    bool outer;
  };

  RecorderShell shell_;
  FileTimeClock clock_;
  Recorder recorder_;
  HookSink sink_;
  HookThread hooks_;
  Worker poller_;
  std::stop_source poll_stop_;
  KernelHandle moved_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::atomic<bool> resting_{false};
  std::stop_source session_;  // the window's life: ends the start's wait
  uint64_t generation_ = 0;   // each start and stop takes a new one
  bool transition_ = false;
  bool close_pending_ = false;
  tools::DragBox picker_;
  WindowHandle window_;
};

// One recorder for the program's life, made on first use. Never destroyed: its threads are ended by
// close() in the exit sequence, and no static destructor should wait on anything.
RecorderWindow& recorder_window() {
  static RecorderWindow* const instance = new RecorderWindow;
  return *instance;
}

}  // namespace

std::vector<int64_t> hook_callback_times_us() {
  const size_t n = std::min(g_timed.load(), kTimings);
  std::vector<int64_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = timings()[i].load(std::memory_order_relaxed);
  return out;
}

void open_recorder(const RecorderShell& shell) { recorder_window().open(shell); }

void close_recorder() { recorder_window().close(false); }

}  // namespace sk::record
