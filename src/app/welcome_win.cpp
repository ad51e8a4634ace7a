/*
 * Shows a small popup with one picture and opens a page when the picture is double-clicked. open
 * creates the hidden window and its picture box, fetches and fits the picture, and shows the
 * window last. proc finds its object through the window's user data, stored at WM_NCCREATE. hwnd_
 * tells whether a window exists: open does nothing while it is set, and WM_DESTROY clears it
 * however the window ends, so it can be opened again.
 */
#include "app/welcome_win.h"

#include "support/dib_win.h"

#include <algorithm>
#include <span>

#include "ui/controls.h"
#include "support/image.h"
#include "support/wide_win.h"

namespace sk {
namespace {

constexpr wchar_t kClass[] = L"SlateKeeperWelcome";
constexpr const char* kCaption = "霜岭软件 - 欢迎页";
// The corner the window takes: its top left corner sits this far from the screen's right and bottom.
constexpr int kFromRight = 260;
constexpr int kFromBottom = 322;
// The size is 10 less than each offset, which leaves a 10 pixel gap: on a 1920 by 1080 screen the
// window spans 1660 to 1910 and 758 to 1070.
constexpr int kWidth = 250;
constexpr int kHeight = 312;


}  // namespace

// The window goes before the members do, since its user data points to this object and its picture
// box uses bitmap_.
WelcomeWindow::~WelcomeWindow() { close(); }

void WelcomeWindow::open(HWND owner, net::WebClient& web, const std::string& picture, std::string page,
                         Launcher& launcher) {
  if (hwnd_) return;
  page_ = std::move(page);
  // Only the address is kept, so the launcher must outlive the window.
  launcher_ = &launcher;
  WNDCLASSEXW wc{sizeof wc};
  wc.lpfnWndProc = &WelcomeWindow::proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClass;
  RegisterClassExW(&wc);  // a second open finds it registered
  hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClass, widen(kCaption).c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                          GetSystemMetrics(SM_CXSCREEN) - kFromRight, GetSystemMetrics(SM_CYSCREEN) - kFromBottom,
                          kWidth, kHeight, owner, nullptr, wc.hInstance, this);
  if (!hwnd_) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  // Without SS_NOTIFY the box would not report double-clicks to proc.
  HWND box = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY | SS_REALSIZECONTROL, 0, 0,
                             client.right, client.bottom, hwnd_, reinterpret_cast<HMENU>(IDC_WELCOME_PICTURE),
                             wc.hInstance, nullptr);
  net::Request request;
  request.url = picture;
  const net::Response response = web.request(request);
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(response.body.data()), response.body.size());
  // A failed request is treated like a picture that does not decode.
  if (const auto decoded = response.ok ? image::decode(bytes) : std::nullopt)
    if (const image::Image fit = image::scaled(*decoded, client.right, client.bottom); !fit.empty()) {
      bitmap_.reset(make_dib(fit));
      SendMessageW(box, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_.get()));
    }
  // Shown without taking the focus from the window in use.
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
}

void WelcomeWindow::close() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

LRESULT CALLBACK WelcomeWindow::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  // Still null for messages that come before WM_NCCREATE, so the branches below test it.
  auto* self = reinterpret_cast<WelcomeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && msg == WM_COMMAND && LOWORD(wp) == IDC_WELCOME_PICTURE && HIWORD(wp) == STN_DBLCLK) {
    // Only a web page: whatever else the service names must never start a program here.
    if (net::is_web_address(self->page_)) self->launcher_->open(self->page_);
    return 0;
  }
  if (self && msg == WM_DESTROY) self->hwnd_ = nullptr;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace sk
