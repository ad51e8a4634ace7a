#include "ui/key_capture_win.h"

#include <commctrl.h>

namespace sk::ui {
namespace {

LRESULT CALLBACK capture_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* on_key_up = reinterpret_cast<std::function<void(int)>*>(data);
  switch (msg) {
    case WM_GETDLGCODE:
      return DefSubclassProc(hwnd, msg, wp, lp) | DLGC_WANTALLKEYS;
    // No key reaches the edit control or the system: the edit control hands Enter to the dialog's
    // default button, and the system turns a released Alt or F10 into the menu loop, which also
    // eats the next key.
    case WM_KEYUP:
    case WM_SYSKEYUP:
      (*on_key_up)(static_cast<int>(wp));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
      return 0;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, &capture_proc, 1);
      delete on_key_up;
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

void capture_keys(HWND edit, std::function<void(int vk)> on_key_up) {
  auto* data = new std::function<void(int)>(std::move(on_key_up));
  if (!SetWindowSubclass(edit, &capture_proc, 1, reinterpret_cast<DWORD_PTR>(data))) delete data;
}

}  // namespace sk::ui
