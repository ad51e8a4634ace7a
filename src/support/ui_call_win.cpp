#include "support/ui_call_win.h"

#include <memory>

namespace sk {
namespace {
constexpr UINT kCallMessage = WM_APP + 0x51;
constexpr UINT kPostMessage = WM_APP + 0x52;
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

void UiDispatcher::post(std::function<void()> fn) const {
  auto* queued = new std::function<void()>(std::move(fn));
  if (!window_ || !PostMessageW(window_, kPostMessage, 0, reinterpret_cast<LPARAM>(queued))) delete queued;
}

LRESULT CALLBACK UiDispatcher::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kCallMessage) {
    (*reinterpret_cast<const std::function<void()>*>(lp))();
    return 0;
  }
  if (msg == kPostMessage) {
    std::unique_ptr<std::function<void()>> queued(reinterpret_cast<std::function<void()>*>(lp));
    (*queued)();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace sk
