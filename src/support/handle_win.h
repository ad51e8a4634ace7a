/*
 * Wraps system handles in a single move-only template that closes what it holds on destruction, on
 * reset and when another handle is moved in. A traits type supplies the two things that differ
 * between kinds: the value meaning "none" and the function that closes. The traits must match how
 * the handle was obtained, since a wrong pair would miss a failed call or close with the wrong
 * function.
 */
#pragma once
// One move-only owner for every kind of system handle; nothing is closed by hand.
#include <windows.h>

#include <utility>

namespace sk {

template <class T, class Traits>
class Handle {
 public:
  Handle() = default;
  // Takes ownership, so the caller must not close h as well. Passing a failed call's result is
  // fine when it equals the traits' invalid value: the object is then empty.
  explicit Handle(T h) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& o) noexcept : h_(std::exchange(o.h_, Traits::invalid())) {}
  Handle& operator=(Handle&& o) noexcept {
    // The source is emptied before the old handle is closed, so two objects never own one handle.
    // The self test keeps a self-move from touching the handle.
    if (this != &o) reset(std::exchange(o.h_, Traits::invalid()));
    return *this;
  }
  ~Handle() { reset(); }

  T get() const { return h_; }
  explicit operator bool() const { return h_ != Traits::invalid(); }
  // Hands the handle to the caller, who must now close it; the destructor will find nothing to do.
  T release() { return std::exchange(h_, Traits::invalid()); }
  void reset(T h = Traits::invalid()) {
    if (h_ != Traits::invalid()) Traits::close(h_);
    h_ = h;
  }

 private:
  T h_ = Traits::invalid();
};

struct KernelTraits {
  static HANDLE invalid() { return nullptr; }
  static void close(HANDLE h) { CloseHandle(h); }
};
// CreateFileW reports failure as INVALID_HANDLE_VALUE, not null, so with KernelTraits a failed
// open would look like a valid handle.
struct FileTraits {
  static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { CloseHandle(h); }
};
// DestroyWindow works only on the thread that created the window, so the owner must be destroyed
// or reset there.
struct WindowTraits {
  static HWND invalid() { return nullptr; }
  static void close(HWND h) { DestroyWindow(h); }
};
struct GdiTraits {
  static HGDIOBJ invalid() { return nullptr; }
  static void close(HGDIOBJ h) { DeleteObject(h); }
};
struct IconTraits {
  static HICON invalid() { return nullptr; }
  static void close(HICON h) { DestroyIcon(h); }
};
struct MenuTraits {
  static HMENU invalid() { return nullptr; }
  static void close(HMENU h) { DestroyMenu(h); }
};
struct HookTraits {
  static HHOOK invalid() { return nullptr; }
  static void close(HHOOK h) { UnhookWindowsHookEx(h); }
};
struct ModuleTraits {
  static HMODULE invalid() { return nullptr; }
  static void close(HMODULE h) { FreeLibrary(h); }
};

using KernelHandle = Handle<HANDLE, KernelTraits>;
using FileHandle = Handle<HANDLE, FileTraits>;
using WindowHandle = Handle<HWND, WindowTraits>;
using GdiHandle = Handle<HGDIOBJ, GdiTraits>;
using IconHandle = Handle<HICON, IconTraits>;
using MenuHandle = Handle<HMENU, MenuTraits>;
using HookHandle = Handle<HHOOK, HookTraits>;
using ModuleHandle = Handle<HMODULE, ModuleTraits>;

// A DC borrowed with GetDC, given back with ReleaseDC (a window DC, or the screen's with no window).
struct BorrowedDc {
  HWND window = nullptr;
  HDC dc = nullptr;
  // Handle compares its value with invalid(), so a struct used as T needs equality.
  bool operator==(const BorrowedDc&) const = default;
};
struct BorrowedDcTraits {
  static BorrowedDc invalid() { return {}; }
  static void close(BorrowedDc d) { ReleaseDC(d.window, d.dc); }
};
using WindowDc = Handle<BorrowedDc, BorrowedDcTraits>;
inline WindowDc borrow_dc(HWND window) {
  HDC dc = GetDC(window);
  // A failed GetDC must become the empty handle: a pair of a real window and a null DC differs
  // from invalid() and would be passed to ReleaseDC.
  return dc ? WindowDc(BorrowedDc{window, dc}) : WindowDc();
}

// A memory DC (CreateCompatibleDC), deleted with DeleteDC.
struct MemoryDcTraits {
  static HDC invalid() { return nullptr; }
  static void close(HDC dc) { DeleteDC(dc); }
};
using MemoryDc = Handle<HDC, MemoryDcTraits>;

}  // namespace sk
