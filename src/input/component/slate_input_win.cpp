// SlateInput.dll, the enhanced input component: the method set the enhanced backend calls, built on
// SendInput. Keys carry both the virtual key and the hardware scan code (some programs read only scan
// codes, Wine needs the virtual key) and the extended flag where the key has one; pointer moves are
// absolute over the virtual desktop, so they land exactly (relative moves would be accelerated). Every
// event carries our marker in dwExtraInfo. Calls are serialised: a sequence from one thread is never
// interleaved with another thread's, and MoveR's read-then-move is atomic.
#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "input/injected.h"
#include "input/virtual_screen.h"

namespace {

using sk::input::is_extended_key;
using sk::input::kInjectedMarker;

SRWLOCK g_lock = SRWLOCK_INIT;

struct Serialised {
  Serialised() { AcquireSRWLockExclusive(&g_lock); }
  ~Serialised() { ReleaseSRWLockExclusive(&g_lock); }
  Serialised(const Serialised&) = delete;
  Serialised& operator=(const Serialised&) = delete;
};

bool valid_key(int vk) { return vk > 0 && vk < 255; }

INPUT key_event(int vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = static_cast<WORD>(vk);
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC));
  in.ki.dwFlags = (is_extended_key(vk) ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
  in.ki.dwExtraInfo = kInjectedMarker;
  return in;
}

INPUT button_event(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.dwExtraInfo = kInjectedMarker;
  return in;
}

template <size_t N>
int send(INPUT (&events)[N]) {
  return SendInput(N, events, sizeof(INPUT)) == N ? 1 : 0;
}

int keys(int vk, bool down, bool up) {
  if (!valid_key(vk)) return 0;
  Serialised s;
  if (down && up) {
    INPUT e[] = {key_event(vk, false), key_event(vk, true)};
    return send(e);
  }
  INPUT e[] = {key_event(vk, up)};
  return send(e);
}

int clicks(DWORD down, DWORD up, int times) {
  Serialised s;
  INPUT e[] = {button_event(down), button_event(up), button_event(down), button_event(up)};
  const UINT n = static_cast<UINT>(2 * times);
  return SendInput(n, e, sizeof(INPUT)) == n ? 1 : 0;
}

int button(DWORD flags) {
  Serialised s;
  INPUT e[] = {button_event(flags)};
  return send(e);
}

int move_absolute(int64_t x, int64_t y) {
  INPUT e[] = {button_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK)};
  using sk::input::normalise;
  e[0].mi.dx = normalise(x, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN));
  e[0].mi.dy = normalise(y, GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
  return send(e);
}

}  // namespace

#define SK_EXPORT extern "C" __declspec(dllexport)

SK_EXPORT int __stdcall KeyPress(int vk) { return keys(vk, true, true); }
SK_EXPORT int __stdcall KeyDown(int vk) { return keys(vk, true, false); }
SK_EXPORT int __stdcall KeyUp(int vk) { return keys(vk, false, true); }

SK_EXPORT int __stdcall LeftClick() { return clicks(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 1); }
SK_EXPORT int __stdcall RightClick() { return clicks(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 1); }
SK_EXPORT int __stdcall MiddleClick() { return clicks(MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 1); }
// Both clicks in one batch: well inside any double-click time.
SK_EXPORT int __stdcall LeftDoubleClick() { return clicks(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 2); }

SK_EXPORT int __stdcall LeftDown() { return button(MOUSEEVENTF_LEFTDOWN); }
SK_EXPORT int __stdcall LeftUp() { return button(MOUSEEVENTF_LEFTUP); }
SK_EXPORT int __stdcall RightDown() { return button(MOUSEEVENTF_RIGHTDOWN); }
SK_EXPORT int __stdcall RightUp() { return button(MOUSEEVENTF_RIGHTUP); }
SK_EXPORT int __stdcall MiddleDown() { return button(MOUSEEVENTF_MIDDLEDOWN); }
SK_EXPORT int __stdcall MiddleUp() { return button(MOUSEEVENTF_MIDDLEUP); }

SK_EXPORT int __stdcall MoveTo(int x, int y) {
  Serialised s;
  return move_absolute(x, y);
}

SK_EXPORT int __stdcall MoveR(int dx, int dy) {
  Serialised s;
  POINT p{};
  if (!GetCursorPos(&p)) return 0;
  return move_absolute(int64_t{p.x} + dx, int64_t{p.y} + dy);
}

SK_EXPORT const char* __stdcall Ver() { return "1.0"; }

// The component is one object per process: the loaded module itself.
SK_EXPORT int __stdcall GetDmCount() { return 1; }
