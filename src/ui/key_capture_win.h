#pragma once
#include <windows.h>

#include <functional>

namespace sk::ui {

// Subclasses an edit box so that every key reaches it and stops there (Enter, Tab, Esc, Alt and F10
// too: no dialog button fires, no menu loop starts) and each released key is handed to on_key_up.
void capture_keys(HWND edit, std::function<void(int vk)> on_key_up);

}  // namespace sk::ui
