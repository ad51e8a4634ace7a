/*
 * Appends to, replaces and reads an edit box from any thread by passing the control calls through
 * the UI dispatcher. Text is converted to UTF-16 before the hand-over and back to UTF-8 within it.
 */
#include "app/status_log_win.h"

#include "support/wide_win.h"

namespace sk {

EditStatusLog::EditStatusLog(HWND edit, const UiDispatcher& ui) : edit_(edit), ui_(ui) {
  // A multi-line edit box stops at 32K characters by default; the log must not.
  SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
}

void EditStatusLog::append(std::string_view text) {
  std::wstring w = widen(text);
  ui_.call([&] {
    LRESULT len = SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0);
    // An empty selection at the end makes EM_REPLACESEL insert there instead of overwriting what
    // the user has selected.
    SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(len), len);
    SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
    SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(w.c_str()));
  });
}

void EditStatusLog::replace(std::string_view text) {
  std::wstring w = widen(text);
  ui_.call([&] { SetWindowTextW(edit_, w.c_str()); });
}

std::string EditStatusLog::text() const {
  std::string out;
  ui_.call([&] {
    int n = GetWindowTextLengthW(edit_);
    // One extra place for the terminator: 5 characters need 6, and the resize below drops it
    // again.
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(edit_, w.data(), n + 1);
    w.resize(static_cast<size_t>(n));
    out = narrow(w);
  });
  return out;
}

}  // namespace sk
