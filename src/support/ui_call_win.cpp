#include "support/ui_call_win.h"

#include <algorithm>

namespace sk {
namespace {
constexpr UINT kCallMessage = WM_APP + 0x51;
constexpr UINT kArmMessage = WM_APP + 0x52;
constexpr UINT_PTR kDeferTimer = 1;
constexpr wchar_t kClassName[] = L"SlateKeeperUiCall";
}  // namespace

UiDispatcher::UiDispatcher() : thread_(GetCurrentThreadId()) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &UiDispatcher::proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);  // a second dispatcher finds the class already there
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            wc.hInstance, nullptr);
  if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiDispatcher::~UiDispatcher() {
  if (window_) DestroyWindow(window_);
}

void UiDispatcher::call(const std::function<void()>& fn) const {
  if (on_ui_thread() || !window_) {
    fn();
    return;
  }
  SendMessageW(window_, kCallMessage, 0, reinterpret_cast<LPARAM>(&fn));
}

void UiDispatcher::defer(std::function<void()> fn, DWORD after_ms) const {
  std::lock_guard lock(deferred_lock_);
  deferred_.push_back({GetTickCount64() + after_ms, std::move(fn)});
  if (armed_ || !window_) return;
  // SetTimer takes only a window of the calling thread: the UI thread sets it.
  armed_ = PostMessageW(window_, kArmMessage, 0, 0) != FALSE;
}

// One item a tick: a hotkey that arrives meanwhile waits for one item at most.
void UiDispatcher::run_deferred() const {
  std::function<void()> next;
  {
    std::lock_guard lock(deferred_lock_);
    if (deferred_.empty()) {
      armed_ = false;
      return;
    }
    const ULONGLONG now = GetTickCount64();
    if (deferred_.front().due > now) {
      SetTimer(window_, kDeferTimer, static_cast<UINT>(std::max<ULONGLONG>(deferred_.front().due - now, USER_TIMER_MINIMUM)),
               nullptr);
      return;
    }
    next = std::move(deferred_.front().fn);
    deferred_.pop_front();
    if (deferred_.empty()) armed_ = false;
    else SetTimer(window_, kDeferTimer, USER_TIMER_MINIMUM, nullptr);
  }
  next();
}

LRESULT CALLBACK UiDispatcher::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kCallMessage) {
    (*reinterpret_cast<const std::function<void()>*>(lp))();
    return 0;
  }
  // Timer messages come after input and posted messages: deferred work waits for those.
  if (msg == kArmMessage) {
    SetTimer(hwnd, kDeferTimer, USER_TIMER_MINIMUM, nullptr);
    return 0;
  }
  if (msg == WM_TIMER && wp == kDeferTimer) {
    KillTimer(hwnd, kDeferTimer);
    if (auto* self = reinterpret_cast<const UiDispatcher*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
      self->run_deferred();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace sk
