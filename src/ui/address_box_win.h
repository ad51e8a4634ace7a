#pragma once
// A box that hands an address over for copying: a title, a prompt, and the address selected in an
// edit control; what the user types there is ignored.
#include <windows.h>

#include <string_view>

namespace sk {

void show_address_box(HWND owner, std::string_view title, std::string_view prompt, std::string_view address);

}  // namespace sk
