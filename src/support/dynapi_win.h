#pragma once
// Newer system functions, loaded by name so the exe still starts where they are missing.
#include <windows.h>

namespace sk::dynapi {

// Keeps the process's timer resolution when it is hidden (Windows 11 throttles it otherwise).
void opt_out_of_timer_throttling();

}  // namespace sk::dynapi
