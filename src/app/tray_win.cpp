#include "app/tray_win.h"

#include <algorithm>

#include "app/presentation.h"
#include "support/wide_win.h"

namespace sk {
namespace {

// The text cut to the field (its zero included), never half a surrogate pair.
template <size_t N>
void copy_cut(wchar_t (&field)[N], std::string_view utf8) {
  const std::u16string cut = presentation::cut_to_field(utf8, N);
  std::copy(cut.begin(), cut.end(), field);
  field[cut.size()] = L'\0';
}

}  // namespace

TrayIcon::TrayIcon() : taskbar_created_(RegisterWindowMessageW(L"TaskbarCreated")) {
  data_.cbSize = NOTIFYICONDATAW_V2_SIZE;
  data_.uID = kIconId;
  data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
  data_.uCallbackMessage = kCallbackMessage;
  data_.uTimeout = 10000;
}

bool TrayIcon::add(HWND window, HICON icon, std::string_view tip) {
  if (!IsWindow(window)) return false;
  data_.hWnd = window;
  data_.hIcon = icon;
  copy_cut(data_.szTip, tip);
  data_.szInfo[0] = data_.szInfoTitle[0] = L'\0';
  added_ = Shell_NotifyIconW(NIM_ADD, &data_) != FALSE;
  return added_;
}

void TrayIcon::remove() {
  if (!data_.hWnd) return;
  data_.szInfo[0] = data_.szInfoTitle[0] = L'\0';
  Shell_NotifyIconW(NIM_DELETE, &data_);
  data_.hWnd = nullptr;
  added_ = false;
}

void TrayIcon::show_balloon(std::string_view title, std::string_view text, Balloon kind, UINT timeout_ms) {
  if (!data_.hWnd) return;
  copy_cut(data_.szInfoTitle, title);
  copy_cut(data_.szInfo, text);
  data_.dwInfoFlags = static_cast<DWORD>(kind);
  data_.uTimeout = timeout_ms ? timeout_ms : 3000;
  Shell_NotifyIconW(NIM_MODIFY, &data_);
}

}  // namespace sk
