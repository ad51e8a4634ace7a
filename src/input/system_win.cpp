#include "input/system_win.h"

#include <algorithm>
#include <mutex>

#include "input/injected.h"
#include "support/dynapi_win.h"
#include "support/handle_win.h"
#include "support/message_pump_win.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace sk::input {
namespace {

constexpr int64_t kLongestStepUs = 3'600'000'000;  // one hour

int64_t qpc_frequency() {
  static const int64_t f = [] {
    LARGE_INTEGER v;
    QueryPerformanceFrequency(&v);
    return v.QuadPart;
  }();
  return f;
}

// Without a high-resolution timer the system tick decides how late a timer fires; ask once for the
// finest period (winmm is loaded by name: the library needs it only on such systems).
void ask_for_fine_timer_period() {
  static std::once_flag once;
  std::call_once(once, [] {
    using Fn = UINT(WINAPI*)(UINT);
    if (auto begin = dynapi::load<Fn>(L"winmm.dll", "timeBeginPeriod")) begin(1);
  });
}

KernelHandle make_timer() {
  KernelHandle t{CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS)};
  if (t) return t;
  ask_for_fine_timer_period();
  return KernelHandle{CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS)};
}

}  // namespace

int64_t qpc_now_us() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  const int64_t f = qpc_frequency();
  return c.QuadPart / f * 1000000 + c.QuadPart % f * 1000000 / f;
}

bool PreciseWaiter::wait_for(int64_t duration_us, std::stop_token stop) {
  return wait_until(deadline_after(qpc_now_us(), duration_us), std::move(stop));
}

bool PreciseWaiter::wait_until(int64_t deadline_us, std::stop_token stop) {
  if (stop.stop_requested()) return false;
  if (qpc_now_us() >= deadline_us) return true;

  // A stop wakes the wait through an event in the wait set (handle 0 when there is one).
  struct SetOnStop {
    HANDLE event;
    void operator()() const { SetEvent(event); }
  };
  KernelHandle stop_event;
  std::optional<std::stop_callback<SetOnStop>> on_stop;
  HANDLE handles[2];
  DWORD count = 0;
  if (stop.stop_possible()) {
    stop_event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (stop_event) {
      handles[count++] = stop_event.get();
      on_stop.emplace(stop, SetOnStop{stop_event.get()});
    }
  }
  KernelHandle timer = make_timer();
  if (timer) handles[count++] = timer.get();

  MessagePump pump;
  for (;;) {
    if (stop.stop_requested()) return false;
    // A very long wait (kNever included) is taken an hour at a time: the timer's due time and the
    // wait's time-out both have ranges far below a 64-bit count of microseconds.
    const int64_t left = std::min<int64_t>(deadline_us - qpc_now_us(), kLongestStepUs);
    if (left <= 0) return true;
    // Without a timer the wait's own time-out (whole milliseconds, rounded up) has to do.
    DWORD timeout = static_cast<DWORD>((left + 999) / 1000);
    if (timer) {
      LARGE_INTEGER due;
      due.QuadPart = -left * 10;  // relative, in 100-ns units
      if (SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE)) timeout = kLongestStepUs / 1000 + 1000;
    }
    const DWORD r = MsgWaitForMultipleObjectsEx(count, handles, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (stop_event && r == WAIT_OBJECT_0) return false;
    if (r == WAIT_OBJECT_0 + count) pump.serve();
    else if (r == WAIT_FAILED) Sleep(1);  // never spin on a broken wait set
    // The timer fired or messages were served: the clock decides.
  }
}

void prepare_thread_for_input() {
  MapVirtualKeyW(VK_SHIFT, MAPVK_VK_TO_VSC);
  POINT p;
  GetCursorPos(&p);
  MSG m;
  PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's message queue
  PreciseWaiter().wait_for(100, {});               // and its first timer
}

void SystemSink::mouse(unsigned flags) { mouse_event(flags, 0, 0, 0, kInjectedMarker); }

void SystemSink::key(int code, bool up) {
  keybd_event(static_cast<BYTE>(code), 0, up ? KEYEVENTF_KEYUP : 0, kInjectedMarker);
}

void SystemSink::set_cursor(int x, int y) {
  SetCursorPos(x, y);
  // Wine's X11 driver queues the warp on this thread's display connection until something flushes it,
  // and a button event sent meanwhile lands at the old position; reading the position flushes it. A
  // plain read on Windows.
  POINT p;
  GetCursorPos(&p);
}

Point SystemSink::cursor() {
  POINT p{};
  GetCursorPos(&p);
  return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

int SystemSink::double_click_ms() { return static_cast<int>(GetDoubleClickTime()); }

bool SystemSink::pause_ms(int ms) {
  PreciseWaiter waiter;
  return waiter.wait_for(int64_t{ms} * 1000, stop_);
}

void SystemSink::pump() { MessagePump().serve(); }

}  // namespace sk::input
