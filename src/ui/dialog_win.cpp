/*
 * Moves text between UTF-8 strings, Win32 controls and the clipboard, and wraps MessageBoxW. The
 * integer-only box is a subclass procedure that sees typed characters and pastes before the edit
 * control does. It works out the text that would result, asks integer_input_allowed, and either
 * beeps and swallows the message or passes it on.
 */
#include "ui/dialog_win.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/integer_input.h"
#include "support/wide_win.h"

namespace sk::ui {
namespace {


constexpr UINT_PTR kIntegerSubclassId = 0x534B494E;

// Builds the text as it would stand with the selection replaced: "-" put before "12" gives "-12"
// and passes, while "-" after the 1 gives "1-2" and is refused.
bool accepts(HWND edit, std::wstring_view inserted) {
  const int n = GetWindowTextLengthW(edit);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), n + 1)));
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // start is limited first: replace throws on a position past the end, and std::clamp needs its
  // lower bound no greater than its upper.
  start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
  end = std::clamp<DWORD>(end, start, static_cast<DWORD>(text.size()));
  text.replace(start, end - start, inserted);
  return integer_input_allowed(narrow(text));
}

}  // namespace

std::wstring clipboard_text(HWND owner) {
  std::wstring text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Copied while locked, up to the first zero; the memory stays the clipboard's, so it is
      // unlocked but not freed.
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool set_clipboard_text(HWND owner, std::wstring_view text) {
  if (!OpenClipboard(owner)) return false;
  bool ok = false;
  if (EmptyClipboard()) {
    if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
      if (auto* p = static_cast<wchar_t*>(GlobalLock(data))) {
        text.copy(p, text.size());
        // GMEM_MOVEABLE memory is not zeroed, and CF_UNICODETEXT readers look for the terminator.
        p[text.size()] = L'\0';
        GlobalUnlock(data);
        ok = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
      }
      if (!ok) GlobalFree(data);  // the clipboard owns it only once taken
    }
  }
  CloseClipboard();
  return ok;
}

namespace {

LRESULT CALLBACK integer_box_proc(HWND edit, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  constexpr WPARAM kCtrlV = 0x16;
  switch (msg) {
    case WM_CHAR:
      // Ctrl+V comes as a character below the space, so it is tested ahead of the branch that lets
      // control characters such as Backspace through.
      if (wp == kCtrlV) {
        if (!accepts(edit, clipboard_text(edit))) {
          MessageBeep(MB_OK);
          return 0;
        }
      } else if (wp >= L' ' && !accepts(edit, std::wstring(1, static_cast<wchar_t>(wp)))) {
        MessageBeep(MB_OK);
        return 0;
      }
      break;
    case WM_PASTE:
      if (!accepts(edit, clipboard_text(edit))) {
        MessageBeep(MB_OK);
        return 0;
      }
      break;
    case WM_NCDESTROY: RemoveWindowSubclass(edit, &integer_box_proc, kIntegerSubclassId); break;
    default: break;
  }
  return DefSubclassProc(edit, msg, wp, lp);
}

}  // namespace

void allow_integers_only(HWND edit) { SetWindowSubclass(edit, &integer_box_proc, kIntegerSubclassId, 0); }


std::string text_of(HWND control) {
  const int n = GetWindowTextLengthW(control);
  if (n <= 0) return {};
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  // Cuts the string to what was really copied, which also drops the terminator.
  w.resize(static_cast<size_t>(GetWindowTextW(control, w.data(), n + 1)));
  return narrow(w);
}

void set_text(HWND control, std::string_view utf8) { SetWindowTextW(control, widen(utf8).c_str()); }

namespace {

int box(HWND owner, const Message& message, UINT buttons) {
  UINT icon = 0;
  switch (message.icon) {
    case MessageIcon::None: break;
    case MessageIcon::Information: icon = MB_ICONINFORMATION; break;
    case MessageIcon::Warning: icon = MB_ICONWARNING; break;
  }
  return MessageBoxW(owner, widen(message.text).c_str(), widen(message.title).c_str(), buttons | icon | MB_TASKMODAL);
}

}  // namespace

void show_message(HWND owner, const Message& message) { box(owner, message, MB_OK); }

bool ask(HWND owner, const Message& question) { return box(owner, question, MB_YESNO) == IDYES; }

int ask_or_cancel(HWND owner, const Message& question) {
  const int answer = box(owner, question, MB_YESNOCANCEL);
  // MessageBoxW returns 0 when it fails; that counts as Cancel.
  return answer == IDYES || answer == IDNO ? answer : IDCANCEL;
}

}  // namespace sk::ui
