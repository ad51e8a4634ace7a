// VirtualDesktopEngine.dll: the desktop engine over the real top-level windows. Built on its own: it
// links nothing of the program but the portable engine, and imports system DLLs only.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "desktops/desktops_engine.h"

namespace {

namespace desk = sk::desktops;

HWND to_hwnd(desk::WindowId id) { return reinterpret_cast<HWND>(static_cast<intptr_t>(id)); }

std::string utf8(const wchar_t* w, int n) {
  if (n <= 0) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, w, n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, w, n, out.data(), bytes, nullptr, nullptr);
  return out;
}

// InitSetProgram's texts are in the system's ANSI code page.
std::string utf8_of_ansi(const char* text) {
  if (!text || !*text) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return {};
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, w.data(), n);
  return utf8(w.data(), n - 1);
}

// Another thread's window is hidden and shown without waiting for that thread: a hung application
// must not hang the caller (ShowWindow would wait for it). Its messages keep their order, so a hide
// and a later show of the same window still end shown.
void set_shown(desk::WindowId id, int command) {
  HWND w = to_hwnd(id);
  if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) ShowWindow(w, command);
  else ShowWindowAsync(w, command);
}

class SystemScreen final : public desk::Screen {
 public:
  std::vector<desk::WindowInfo> top_level_windows() override {
    std::vector<desk::WindowInfo> out;
    EnumWindows(&SystemScreen::collect, reinterpret_cast<LPARAM>(&out));
    return out;
  }
  void hide(desk::WindowId id) override { set_shown(id, SW_HIDE); }
  void show(desk::WindowId id) override { set_shown(id, SW_SHOW); }

 private:
  static BOOL CALLBACK collect(HWND w, LPARAM lp) {
    desk::WindowInfo info;
    info.id = static_cast<desk::WindowId>(reinterpret_cast<intptr_t>(w));
    info.visible = (GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE) != 0;
    if (info.visible) {
      wchar_t text[desk::kMaxTextChars + 1];
      // InternalGetWindowText reads the stored caption: GetWindowText would send WM_GETTEXT to windows
      // of this process and wait for their threads.
      info.title = utf8(text, InternalGetWindowText(w, text, static_cast<int>(std::size(text))));
      info.class_name = utf8(text, GetClassNameW(w, text, static_cast<int>(std::size(text))));
    }
    reinterpret_cast<std::vector<desk::WindowInfo>*>(lp)->push_back(std::move(info));
    return TRUE;
  }
};

// The recovery file in the user's temporary directory, replaced whole each time, removed when empty.
class RecoveryFile final : public desk::Journal {
 public:
  void record(const std::vector<desk::WindowId>& held_hidden) override {
    wchar_t dir[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
    if (n == 0 || n > MAX_PATH) return;
    const std::wstring file = std::wstring(dir, n) + std::wstring(desk::kRecoveryFile.begin(), desk::kRecoveryFile.end());
    if (held_hidden.empty()) {
      DeleteFileW(file.c_str());
      return;
    }
    // Written beside it and moved over it, so a process killed while writing leaves the last list whole.
    const std::wstring part = file + L"." + std::to_wstring(GetCurrentProcessId()) + L".part";
    const std::string text = desk::recovery_text(held_hidden);
    HANDLE f = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    const bool ok = WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
    CloseHandle(f);
    if (!ok || !MoveFileExW(part.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) DeleteFileW(part.c_str());
  }
};

// One engine per process, as the library's callers expect.
struct State {
  State() { engine.set_journal(&recovery); }
  desk::Engine engine;
  SystemScreen screen;
  RecoveryFile recovery;
};
State g_state;
SRWLOCK g_lock = SRWLOCK_INIT;

// Callers use one thread at a time; a call that overlaps another (from a second thread, or re-entered
// from a window procedure the engine's own ShowWindow ran) does nothing rather than wait or corrupt
// the lists. Nothing is thrown across the export boundary.
template <class F>
void guarded(F f) {
  if (!TryAcquireSRWLockExclusive(&g_lock)) return;
  try {
    f(g_state.engine, g_state.screen);
  } catch (...) {
  }
  ReleaseSRWLockExclusive(&g_lock);
}

void switch_to(int desktop) {
  guarded([desktop](desk::Engine& engine, desk::Screen& screen) { engine.switch_to(desktop, screen); });
}

}  // namespace

// Exported under their plain names by VirtualDesktopEngine.def.
extern "C" {

void __stdcall VirtualDesktopNum1() { switch_to(1); }
void __stdcall VirtualDesktopNum2() { switch_to(2); }
void __stdcall VirtualDesktopNum3() { switch_to(3); }
void __stdcall VirtualDesktopNum4() { switch_to(4); }
void __stdcall CloseVirtualDesktop() {
  guarded([](desk::Engine& engine, desk::Screen& screen) { engine.close(screen); });
}
// A null pointer stands for the empty text.
void __stdcall InitSetProgram(const char* title, const char* class_name) {
  guarded([&](desk::Engine& engine, desk::Screen&) {
    engine.set_exclusion(utf8_of_ansi(title), utf8_of_ansi(class_name));
  });
}

}  // extern "C"
