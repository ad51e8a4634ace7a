#include "app/music_win.h"

#include <objbase.h>

#include "net/http.h"
#include "support/dynapi_win.h"
#include "support/wide_win.h"

namespace sk {
namespace {

constexpr wchar_t kClass[] = L"SlateKeeperMusic";
constexpr wchar_t kCaption[] = L"Reduvuvuvu_rodov";
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The control covers the window less these, whatever its size.
constexpr int kLessWidth = 8;
constexpr int kLessHeight = 30;

// The system's ATL host window class, which creates the control a URL names and navigates it there.
// Loaded on first use: a program that never opens the window never maps the DLL.
bool ax_host_ready() {
  static const bool ready = [] {
    using Init = BOOL(WINAPI*)();
    const auto init = dynapi::load<Init>(L"atl.dll", "AtlAxWinInit");
    return init && init();
  }();
  return ready;
}

// The control behind a host window, or none when the host could not create it.
bool hosts_control(HWND host) {
  using GetControl = HRESULT(WINAPI*)(HWND, IUnknown**);
  HMODULE atl = GetModuleHandleW(L"atl.dll");
  auto get = atl ? reinterpret_cast<GetControl>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxGetControl"))) : nullptr;
  IUnknown* control = nullptr;
  if (!get || FAILED(get(host, &control)) || !control) return false;
  control->Release();
  return true;
}

}  // namespace

MusicWindow::~MusicWindow() { close(); }

void MusicWindow::open(HWND owner, std::string page, Launcher& launcher) {
  if (hwnd_) {
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    return;
  }
  page_ = std::move(page);
  launcher_ = &launcher;
  shown_ = false;
  browser_ = nullptr;
  WNDCLASSEXW wc{sizeof wc};
  wc.lpfnWndProc = &MusicWindow::proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClass;
  RegisterClassExW(&wc);  // a second open finds it registered
  hwnd_ = CreateWindowExW(0, kClass, kCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                          kWidth, kHeight, owner, nullptr, wc.hInstance, this);
  if (!hwnd_) {
    if (net::is_web_address(page_)) launcher_->open(page_);
    return;
  }
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
}

void MusicWindow::close() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

void MusicWindow::fit_browser() const {
  if (!browser_) return;
  RECT r{};
  GetWindowRect(hwnd_, &r);
  MoveWindow(browser_, 0, 0, r.right - r.left - kLessWidth, r.bottom - r.top - kLessHeight, TRUE);
}

// The page is shown once, when the user first sees the window. Only web addresses: a value from the
// service must never make the control open a local file or program.
void MusicWindow::first_activation() {
  shown_ = true;
  if (page_.empty() || !net::is_web_address(page_)) return;
  // The host needs a single-threaded apartment on this thread; the UI thread keeps it for its life.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const bool apartment = SUCCEEDED(com) || com == RPC_E_CHANGED_MODE;
  if (apartment && ax_host_ready()) {
    browser_ = CreateWindowExW(0, L"AtlAxWin", widen(page_).c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd_,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    if (browser_ && !hosts_control(browser_)) {
      DestroyWindow(browser_);
      browser_ = nullptr;
    }
  }
  if (browser_) {
    fit_browser();
    return;
  }
  // No control here: the page still opens, in the default browser, and the empty window goes.
  launcher_->open(page_);
  PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK MusicWindow::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  auto* self = reinterpret_cast<MusicWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && self->hwnd_ == hwnd) {
    switch (msg) {
      case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE && !self->shown_) self->first_activation();
        break;
      case WM_SIZE:
        self->fit_browser();
        break;
      case WM_DESTROY:
        self->hwnd_ = nullptr;
        self->browser_ = nullptr;
        break;
      default:
        break;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace sk
