/*
 * Carries text between window controls and UTF-8 strings through the wide Win32 calls, and shows
 * OK-only message boxes.
 */
#include "tools/dialog_win.h"

#include "support/wide_win.h"

namespace sk::tools {

std::string text_of(HWND control) {
  const int n = GetWindowTextLengthW(control);
  if (n <= 0) return {};
  // The extra element holds the terminator, which GetWindowTextW counts in its limit; resizing to
  // its return value then drops the unused tail.
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  w.resize(static_cast<size_t>(GetWindowTextW(control, w.data(), n + 1)));
  return narrow(w);
}

void set_text(HWND control, std::string_view utf8) { SetWindowTextW(control, widen(utf8).c_str()); }

void show_message(HWND owner, const Message& message) {
  UINT icon = 0;
  switch (message.icon) {
    case MessageIcon::None: break;
    case MessageIcon::Information: icon = MB_ICONINFORMATION; break;
    case MessageIcon::Warning: icon = MB_ICONWARNING; break;
  }
  MessageBoxW(owner, widen(message.text).c_str(), widen(message.title).c_str(), MB_OK | icon | MB_TASKMODAL);
}

}  // namespace sk::tools
