#pragma once
// System functions loaded by name: newer ones, so the exe still starts where they are missing, and
// ones whose DLL costs more to load at start than it is worth before its first use.
#include <windows.h>

namespace sk::dynapi {

// The system directory's `dll` (a plain file name), never a copy planted beside the exe or in the
// current directory; null where it cannot be loaded. Loaded for the process's life.
HMODULE load_system_library(const wchar_t* dll);

// `name` from the system DLL `dll`, loading the DLL on first use; null where either is missing.
template <class F>
F load(const wchar_t* dll, const char* name) {
  HMODULE m = GetModuleHandleW(dll);
  if (!m) m = load_system_library(dll);
  return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

// Keeps the process's timer resolution when it is hidden (Windows 11 throttles it otherwise).
void opt_out_of_timer_throttling();

}  // namespace sk::dynapi
