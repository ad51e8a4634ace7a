#pragma once
// Facts about the input we inject, shared by the backends, the enhanced component and our own hooks.
#include <cstdint>

namespace sk::input {

// Carried in dwExtraInfo of every event we inject, so our hooks can tell our input from the user's.
inline constexpr std::uintptr_t kInjectedMarker = 0x534B494E;  // "SKIN"

// True for the virtual keys whose scan code needs the extended-key flag (the E0 prefix): the navigation
// block, the arrows, right Ctrl and Alt, the Windows and menu keys, numeric-pad divide, Num Lock,
// Print Screen, Break and the browser, media and launch keys. Virtual keys alone cannot tell the
// numeric pad's Enter from the main one, so Enter is never extended.
bool is_extended_key(int vk);

}  // namespace sk::input
