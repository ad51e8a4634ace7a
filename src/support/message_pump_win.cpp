#include "support/message_pump_win.h"

#include <vector>

namespace sk {

MessagePump::~MessagePump() {
  if (quit_) PostQuitMessage(*quit_);
}

void MessagePump::serve() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      quit_ = static_cast<int>(m.wParam);
      continue;  // sent messages still need serving; the quit is posted again at the end
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

std::optional<DWORD> MessagePump::wait(std::span<const HANDLE> handles, DWORD timeout_ms) {
  const ULONGLONG end = ms_now() + timeout_ms;
  const DWORD count = static_cast<DWORD>(handles.size());
  for (;;) {
    const ULONGLONG now = ms_now();
    const DWORD left = now >= end ? 0 : static_cast<DWORD>(end - now);
    const DWORD r = MsgWaitForMultipleObjectsEx(count, handles.data(), left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (r < WAIT_OBJECT_0 + count) return r - WAIT_OBJECT_0;
    if (r == WAIT_OBJECT_0 + count) {
      serve();
      if (count == 0) return std::nullopt;
      continue;
    }
    if (r == WAIT_FAILED) Sleep(1);  // never spin on a broken wait set
    if (ms_now() >= end) return std::nullopt;
  }
}

}  // namespace sk
