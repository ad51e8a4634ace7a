#include "support/ui_call_win.h"

namespace sk {
namespace {
constexpr UINT kCallMessage = WM_APP + 0x51;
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

LRESULT CALLBACK UiDispatcher::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kCallMessage) {
    (*reinterpret_cast<const std::function<void()>*>(lp))();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace sk
