#pragma once
// Small pieces every window uses: control texts in UTF-8, integer-only boxes and task-modal message boxes.
#include <windows.h>

#include <string>
#include <string_view>

#include "support/handle_win.h"
#include "support/message.h"

namespace sk::ui {

std::string text_of(HWND control);
void set_text(HWND control, std::string_view utf8);
inline std::string item_text(HWND dialog, int id) { return text_of(GetDlgItem(dialog, id)); }
inline void set_item_text(HWND dialog, int id, std::string_view utf8) { set_text(GetDlgItem(dialog, id), utf8); }

inline bool is_checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
inline void set_check(HWND button, bool on) { SendMessageW(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

// Typed and pasted text must stay an integer, a leading '-' included: the system's ES_NUMBER refuses
// the '-' that offsets and the left of a multi-monitor desktop need.
void allow_integers_only(HWND edit);

// The clipboard's Unicode text ("" when it holds none), and the clipboard set to `text`.
std::wstring clipboard_text(HWND owner);
bool set_clipboard_text(HWND owner, std::wstring_view text);

// Task-modal, owned by `owner`.
void show_message(HWND owner, const Message& message);
// The same with Yes and No buttons; true for Yes.
bool ask(HWND owner, const Message& question);
// The same with Yes, No and Cancel: IDYES, IDNO or IDCANCEL (Esc and the close box are Cancel).
int ask_or_cancel(HWND owner, const Message& question);

}  // namespace sk::ui
