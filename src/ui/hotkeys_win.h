#pragma once
// The hotkey registry: every system-wide hotkey of the program goes through it. The table hangs on the
// window as the property "HOTKEYLIST"; the window procedure is replaced while the table has entries.
#include <windows.h>

#include <functional>

namespace sk::hotkeys {

// Called like a window procedure; its result is returned for the hotkey message.
using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Identifier 0 is refused. An entry with the same identifier is removed first. False, with the table
// unchanged apart from that removal, when the system refuses the combination.
bool register_hotkey(HWND window, UINT modifiers, UINT key, Handler handler, int id);

// Releases the hotkey; the last entry restores the window's previous procedure exactly.
void unregister_hotkey(HWND window, int id);

// Number of entries on the window (0 when it has no table).
int count(HWND window);

}  // namespace sk::hotkeys
