/*
 * Keeps one notification-area icon through a single NOTIFYICONDATAW record: add fills it and hands
 * it to the shell, later changes edit it and send it again through modify, and remove deletes the
 * icon and clears the window handle. While that handle is null, modify sends nothing. route_events
 * swaps the window's procedure and leaves the object and the old procedure as window properties,
 * where the static routed_proc finds them. Routing needs the window that add stored, and ends on
 * remove or when the window is destroyed.
 */
#include "app/tray_win.h"

#include <algorithm>

#include "app/presentation.h"
#include "support/wide_win.h"

namespace sk {
namespace {

constexpr wchar_t kPropProc[] = L"WinProc";
constexpr wchar_t kPropCallback[] = L"CallbackMessage";
constexpr wchar_t kPropTaskbar[] = L"TaskbarCreatedMessage";
constexpr wchar_t kPropHandler[] = L"Exec Event";

// The text cut to the field (its zero included), never half a surrogate pair.
template <size_t N>
void copy_cut(wchar_t (&field)[N], std::string_view utf8) {
  const std::u16string cut = presentation::cut_to_field(utf8, N);
  std::copy(cut.begin(), cut.end(), field);
  field[cut.size()] = L'\0';
}

HWND find_path(std::span<const std::string_view> classes) {
  HWND at = nullptr;
  for (size_t i = 0; i < classes.size(); ++i) {
    const std::wstring name = widen(classes[i]);
    // The first class is sought among top-level windows, each later one among the children of the
    // window just found. Stopping at a miss matters: a null parent would make FindWindowExW search
    // the desktop's children instead.
    at = i == 0 ? FindWindowW(name.c_str(), nullptr) : FindWindowExW(at, nullptr, name.c_str(), nullptr);
    if (!at) return nullptr;
  }
  return at;
}

}  // namespace

TrayIcon::TrayIcon() : taskbar_created_(RegisterWindowMessageW(L"TaskbarCreated")) {
  data_.cbSize = NOTIFYICONDATAW_V2_SIZE;
  data_.uID = kIconId;
  // NIF_INFO stays set for later calls too, so text left in szInfo would show as a balloon; calls
  // that want none empty it first.
  data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
  data_.uCallbackMessage = kCallbackMessage;
  data_.uTimeout = presentation::kAddedTimeoutMs;
}

HWND TrayIcon::find_notify_toolbar() { return find_path(presentation::kNotifyToolbarPath); }
HWND TrayIcon::find_overflow_toolbar() { return find_path(presentation::kOverflowToolbarPath); }

IconHandle TrayIcon::make_icon(std::span<const uint8_t> icon_file, int index) {
  const auto image = presentation::icon_image(icon_file, index);
  if (!image) return {};
  return IconHandle{CreateIconFromResourceEx(const_cast<PBYTE>(image->data()), static_cast<DWORD>(image->size()),
                                             TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR)};
}

bool TrayIcon::add(HWND window, std::span<const uint8_t> icon_file, std::string_view tip) {
  if (!IsWindow(window)) return false;
  data_.hWnd = window;
  if (!icon_file.empty()) {
    own_icon_ = make_icon(icon_file, 0);
    data_.hIcon = own_icon_.get();
  } else {
    data_.hIcon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM));
  }
  copy_cut(data_.szTip, tip);
  data_.szInfo[0] = data_.szInfoTitle[0] = L'\0';
  data_.uTimeout = presentation::kAddedTimeoutMs;
  added_ = Shell_NotifyIconW(NIM_ADD, &data_) != FALSE;
  return added_;
}

void TrayIcon::remove() {
  unroute();
  if (!data_.hWnd) return;
  data_.szInfo[0] = data_.szInfoTitle[0] = L'\0';
  Shell_NotifyIconW(NIM_DELETE, &data_);
  data_.hWnd = nullptr;
  added_ = false;
}

void TrayIcon::modify() {
  if (data_.hWnd) Shell_NotifyIconW(NIM_MODIFY, &data_);
}

void TrayIcon::set_tip(std::string_view tip) {
  copy_cut(data_.szTip, tip);
  data_.szInfo[0] = L'\0';  // a tip change shows no balloon again
  modify();
}

void TrayIcon::show_balloon(std::string_view title, std::string_view text, Balloon kind, UINT timeout_ms) {
  if (!data_.hWnd) return;
  copy_cut(data_.szInfoTitle, title);
  copy_cut(data_.szInfo, text);
  // Balloon's values 0 to 3 equal NIIF_NONE, NIIF_INFO, NIIF_WARNING and NIIF_ERROR, so the cast
  // needs no table.
  data_.dwInfoFlags = static_cast<DWORD>(kind);
  data_.uTimeout = presentation::balloon_timeout(timeout_ms);
  modify();
}

void TrayIcon::set_icon(std::span<const uint8_t> icon_file) {
  // Made before anything changes: bytes that give no icon leave the present one in place.
  IconHandle icon = make_icon(icon_file, 0);
  if (!icon) return;
  own_icon_ = std::move(icon);
  data_.hIcon = own_icon_.get();
  data_.szInfo[0] = L'\0';
  modify();
}

bool TrayIcon::route_events(Handler handler) {
  if (!data_.hWnd || !IsWindow(data_.hWnd)) return false;
  // Ends an earlier routing first. Otherwise the swap below would return routed_proc itself as the
  // previous procedure, and forwarding would call it without end.
  unroute();
  handler_ = std::move(handler);
  routed_ = data_.hWnd;
  previous_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(routed_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TrayIcon::routed_proc)));
  SetPropW(routed_, kPropProc, reinterpret_cast<HANDLE>(previous_));
  SetPropW(routed_, kPropCallback, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(kCallbackMessage)));
  SetPropW(routed_, kPropTaskbar, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(taskbar_created_)));
  SetPropW(routed_, kPropHandler, reinterpret_cast<HANDLE>(this));
  return true;
}

void TrayIcon::unroute() {
  if (!routed_) return;
  if (IsWindow(routed_)) {
    SetWindowLongPtrW(routed_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    for (const wchar_t* p : {kPropProc, kPropCallback, kPropTaskbar, kPropHandler}) RemovePropW(routed_, p);
  }
  routed_ = nullptr;
  previous_ = nullptr;
  handler_ = nullptr;
}

LRESULT CALLBACK TrayIcon::routed_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<TrayIcon*>(GetPropW(hwnd, kPropHandler));
  // Read before the handler runs: on WM_DESTROY unroute removes the properties, yet the message
  // must still be forwarded.
  const auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kPropProc));
  if (!self || !previous) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == kCallbackMessage) {
    // The low word is the mouse message, such as 514 for WM_LBUTTONUP.
    if (self->handler_) self->handler_(static_cast<int>(LOWORD(lp)));
    return 0;
  }
  // A failed registration gives 0, which is also WM_NULL; without the second test a WM_NULL would
  // pass for a shell restart.
  if (msg == self->taskbar_created_ && msg != 0) {
    if (self->handler_) self->handler_(kTaskbarCreated);
    return 0;
  }
  if (msg == WM_DESTROY) {
    if (self->handler_) self->handler_(kWindowDestroyed);
    self->unroute();  // the window goes: its own procedure ends it
  }
  return CallWindowProcW(previous, hwnd, msg, wp, lp);
}

void TrayIcon::sweep(bool overflow) const {
  HWND bar = overflow ? find_overflow_toolbar() : find_notify_toolbar();
  if (!bar) return;
  RECT r{};
  GetClientRect(bar, &r);
  // The points count from the toolbar's own client corner, as WM_MOUSEMOVE expects, and each send
  // waits until the toolbar has handled it.
  for (const presentation::SweepPoint& p : presentation::sweep_points(r.right - r.left, r.bottom - r.top))
    SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

}  // namespace sk
