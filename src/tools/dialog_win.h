#pragma once
// Small pieces every window of the window tools uses: control texts in UTF-8, the message boxes of
// texts.h, and the device contexts they borrow.
#include <windows.h>

#include <string>
#include <string_view>

#include "support/handle_win.h"
#include "tools/texts.h"

namespace sk::tools {

std::string text_of(HWND control);
void set_text(HWND control, std::string_view utf8);
inline std::string item_text(HWND dialog, int id) { return text_of(GetDlgItem(dialog, id)); }
inline void set_item_text(HWND dialog, int id, std::string_view utf8) { set_text(GetDlgItem(dialog, id), utf8); }

// Typed and pasted text must stay an integer, a leading '-' included: the system's ES_NUMBER refuses
// the '-' that offsets and the left of a multi-monitor desktop need.
void allow_integers_only(HWND edit);

// Task-modal, owned by `owner`.
void show_message(HWND owner, const Message& message);
// The same with Yes and No buttons; true for Yes.
bool ask(HWND owner, const Message& question);

// A DC borrowed with GetDC, given back with ReleaseDC (a window DC, or the screen's with no window).
struct BorrowedDc {
  HWND window = nullptr;
  HDC dc = nullptr;
  bool operator==(const BorrowedDc&) const = default;
};
struct BorrowedDcTraits {
  static BorrowedDc invalid() { return {}; }
  static void close(BorrowedDc d) { ReleaseDC(d.window, d.dc); }
};
using WindowDc = Handle<BorrowedDc, BorrowedDcTraits>;
inline WindowDc borrow_dc(HWND window) {
  HDC dc = GetDC(window);
  return dc ? WindowDc(BorrowedDc{window, dc}) : WindowDc();
}

// A memory DC (CreateCompatibleDC), deleted with DeleteDC.
struct MemoryDcTraits {
  static HDC invalid() { return nullptr; }
  static void close(HDC dc) { DeleteDC(dc); }
};
using MemoryDc = Handle<HDC, MemoryDcTraits>;

}  // namespace sk::tools
