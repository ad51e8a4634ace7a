// Input as it really arrives: the enhanced component (SlateInput.dll, loaded from a temporary
// directory) and the normal backend's system events, seen by a window of the test, by a low-level hook
// and by a window of another process (sk_target). Also the component's load failures.
#include <gtest/gtest.h>
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "input/backends.h"
#include "input/enhanced_win.h"
#include "input/injected.h"
#include "input/system_win.h"
#include "support/file_image_win.h"
#include "support/handle_win.h"
#include "support/message_pump_win.h"

namespace {

namespace fs = std::filesystem;
using sk::input::kInjectedMarker;

std::vector<std::byte> built_component() {
  std::ifstream in(fs::path(SK_SLATE_INPUT_DLL), std::ios::binary);
  std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(chars.size());
  for (size_t i = 0; i < chars.size(); ++i) bytes[i] = static_cast<std::byte>(chars[i]);
  return bytes;
}

struct TempDir {
  TempDir() {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    path = fs::path(base) / (L"sk_input_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(counter++));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  static inline int counter = 0;
  fs::path path;
};

bool pump_until(const std::function<bool()>& done, int timeout_ms = 2000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    sk::MessagePump().serve();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// ---- what a window of the test receives ----

struct Arrived {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  ULONG_PTR extra;
  unsigned scan() const { return (static_cast<unsigned long>(lp) >> 16) & 0xFF; }
  bool extended() const { return (static_cast<unsigned long>(lp) >> 24) & 1; }
};

class InputWindow {
 public:
  InputWindow() {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"SkInputSendWindow";
    RegisterClassW(&wc);
    events().clear();
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"input", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth,
                            kHeight, nullptr, nullptr, wc.hInstance, nullptr);
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
    SetFocus(hwnd_);
    pump_until([] { return false; }, 100);
  }
  ~InputWindow() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  bool focused() const { return GetForegroundWindow() == hwnd_ && GetFocus() == hwnd_; }
  static std::vector<Arrived>& events() {
    static std::vector<Arrived> e;
    return e;
  }
  // Events of the given messages only, in order.
  static std::vector<Arrived> of(std::initializer_list<UINT> msgs) {
    std::vector<Arrived> out;
    for (const Arrived& a : events())
      for (UINT m : msgs)
        if (a.msg == m) out.push_back(a);
    return out;
  }
  static constexpr int kLeft = 200, kTop = 150, kWidth = 400, kHeight = 300;

 private:
  static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
      case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
      case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MBUTTONDOWN: case WM_MBUTTONUP:
        events().push_back({m, w, l, static_cast<ULONG_PTR>(GetMessageExtraInfo())});
        return 0;
      default:
        return DefWindowProcW(h, m, w, l);
    }
  }
  HWND hwnd_;
};

// ---- what a low-level hook sees (on a thread of its own, as hooks need) ----

// Keeps what `take` makes of each event of the hook `id`.
template <class Event>
class LowLevelHook {
 public:
  using Take = Event (*)(WPARAM, LPARAM);
  LowLevelHook(int id, Take take) : take_(take) {
    std::promise<void> ready;
    thread_ = std::jthread([this, id, &ready] {
      instance_ = this;
      sk::HookHandle hook{SetWindowsHookExW(id, proc, GetModuleHandleW(nullptr), 0)};
      thread_id_ = GetCurrentThreadId();
      MSG m;
      PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before we say ready
      ready.set_value();
      while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    });
    ready.get_future().wait();
  }
  ~LowLevelHook() { PostThreadMessageW(thread_id_, WM_QUIT, 0, 0); }
  std::vector<Event> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  static LRESULT CALLBACK proc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
      std::lock_guard lock(instance_->mutex_);
      instance_->events_.push_back(instance_->take_(wp, lp));
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  static inline LowLevelHook* instance_ = nullptr;
  Take take_;
  std::mutex mutex_;
  std::vector<Event> events_;
  DWORD thread_id_ = 0;
  std::jthread thread_;
};

struct HookedKey {
  DWORD vk, scan, flags;
  ULONG_PTR extra;
  bool up;
};

struct KeyboardHook : LowLevelHook<HookedKey> {
  KeyboardHook()
      : LowLevelHook(WH_KEYBOARD_LL, [](WPARAM wp, LPARAM lp) {
          const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
          return HookedKey{k->vkCode, k->scanCode, k->flags, k->dwExtraInfo, wp == WM_KEYUP || wp == WM_SYSKEYUP};
        }) {}
  std::vector<HookedKey> keys() { return events(); }
};

// What the recorder takes of a mouse event: its message and point.
struct HookedMouse {
  WPARAM msg;
  POINT pt;
};

struct MouseHook : LowLevelHook<HookedMouse> {
  MouseHook()
      : LowLevelHook(WH_MOUSE_LL, [](WPARAM wp, LPARAM lp) {
          return HookedMouse{wp, reinterpret_cast<const MSLLHOOKSTRUCT*>(lp)->pt};
        }) {}
};

// Under Wine a warp reaches GetCursorPos through the X server, and a read may still return the old
// position for a moment: true once the position reads (x, y) for 50 ms; `last` gets the final read.
bool settles_at(int x, int y, POINT* last = nullptr) {
  int same = 0;
  POINT p{};
  const bool settled = pump_until([&] {
    GetCursorPos(&p);
    same = p.x == x && p.y == y ? same + 1 : 0;
    Sleep(10);
    return same >= 5;
  }, 1000);
  if (last) *last = p;
  return settled;
}

// ---- the component ----

struct Component : ::testing::Test {
  void SetUp() override {
    image = built_component();
    ASSERT_GT(image.size(), 1000u) << SK_SLATE_INPUT_DLL;
    ASSERT_TRUE(sk::write_enhanced_component(image, dir.path));
    version = dll.load(dir.path);
    ASSERT_FALSE(version.empty());
  }
  TempDir dir;
  std::vector<std::byte> image;
  sk::EnhancedInput dll;
  std::string version;
};

TEST_F(Component, LoadsFromTheTemporaryDirectoryAndAnswers) {
  EXPECT_TRUE(dll.loaded());
  EXPECT_GE(dll.GetDmCount(), 1);
  EXPECT_EQ(fs::file_size(dir.path / sk::kEnhancedDllName), image.size());
}

// A file already in place is kept only when it holds our bytes: one of the same size but other bytes
// (an older component, or a planted file) is replaced; and nothing is written or loaded by a relative
// name when the temporary directory is unknown.
TEST(ComponentFile, ReplacedWhenItsBytesDifferAndNeverRelative) {
  TempDir dir;
  const std::vector<std::byte> image = built_component();
  ASSERT_GT(image.size(), 1000u);
  const fs::path file = dir.path / sk::kEnhancedDllName;
  auto read_all = [&] {
    std::ifstream in(file, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return s;
  };
  const std::string ours(reinterpret_cast<const char*>(image.data()), image.size());
  {
    std::ofstream out(file, std::ios::binary);
    out << std::string(image.size(), 'x');  // same size, other bytes
  }
  ASSERT_TRUE(sk::write_enhanced_component(image, dir.path));
  EXPECT_EQ(read_all(), ours);
  const auto written = fs::last_write_time(file);
  ASSERT_TRUE(sk::write_enhanced_component(image, dir.path));  // ours already: kept as it is
  EXPECT_EQ(fs::last_write_time(file), written);
  // The start's record of the file it wrote does not vouch for a file changed after it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  {
    std::ofstream out(file, std::ios::binary);
    out << std::string(image.size(), 'y');
  }
  ASSERT_TRUE(sk::write_enhanced_component(image, dir.path));
  EXPECT_EQ(read_all(), ours);

  EXPECT_FALSE(sk::write_enhanced_component(image, fs::path()));
  EXPECT_FALSE(sk::write_enhanced_component(image, fs::path(L"relative")));
  sk::EnhancedInput dll;
  EXPECT_EQ(dll.load(fs::path()), "");
  EXPECT_FALSE(dll.loaded());
}

TEST_F(Component, KeysCarryVirtualKeyScanCodeExtendedFlagAndMarker) {
  const struct {
    int vk;
    unsigned message_vk;  // what the window's message names (right Ctrl arrives as Ctrl)
    unsigned scan;
    bool extended;
  } cases[] = {
      {'A', 'A', 0x1E, false},       {VK_RETURN, VK_RETURN, 0x1C, false}, {VK_F5, VK_F5, 0x3F, false},
      {VK_LEFT, VK_LEFT, 0x4B, true}, {VK_DELETE, VK_DELETE, 0x53, true}, {VK_HOME, VK_HOME, 0x47, true},
      {VK_RCONTROL, VK_CONTROL, 0x1D, true}, {VK_LCONTROL, VK_CONTROL, 0x1D, false},
  };
  InputWindow window;
  ASSERT_TRUE(window.focused());
  KeyboardHook hook;
  for (const auto& c : cases) {
    InputWindow::events().clear();
    const size_t hooked_before = hook.keys().size();
    dll.KeyDown(c.vk);
    dll.KeyUp(c.vk);
    ASSERT_TRUE(pump_until([] { return InputWindow::of({WM_KEYDOWN, WM_KEYUP}).size() >= 2; })) << c.vk;
    const auto got = InputWindow::of({WM_KEYDOWN, WM_KEYUP});
    ASSERT_EQ(got.size(), 2u) << c.vk;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(got[i].msg, i == 0 ? static_cast<UINT>(WM_KEYDOWN) : static_cast<UINT>(WM_KEYUP)) << c.vk;
      EXPECT_EQ(got[i].wp, c.message_vk) << c.vk;
      EXPECT_EQ(got[i].scan(), c.scan) << c.vk;
      EXPECT_EQ(got[i].extended(), c.extended) << c.vk;
      EXPECT_EQ(got[i].extra, kInjectedMarker) << c.vk;
    }
    ASSERT_TRUE(pump_until([&] { return hook.keys().size() >= hooked_before + 2; })) << c.vk;
    const auto hooked = hook.keys();
    for (size_t i = hooked_before; i < hooked_before + 2; ++i) {
      const HookedKey& k = hooked[i];
      EXPECT_EQ(k.vk, static_cast<DWORD>(c.vk));
      EXPECT_EQ(k.scan, c.scan) << c.vk;
      EXPECT_EQ((k.flags & LLKHF_EXTENDED) != 0, c.extended) << c.vk;
      EXPECT_NE(k.flags & LLKHF_INJECTED, 0u) << c.vk;
      EXPECT_EQ(k.extra, kInjectedMarker) << c.vk;
      EXPECT_EQ(k.up, i == hooked_before + 1) << c.vk;
    }
  }
}

// The enhanced backend over the loaded component: a combination and a tap as the window sees them.
TEST_F(Component, EnhancedBackendCombinationAndTapArriveInOrder) {
  InputWindow window;
  ASSERT_TRUE(window.focused());
  sk::input::EnhancedBackend backend(dll);
  backend.combination(VK_SHIFT, 'B');
  backend.key('C', 0);
  ASSERT_TRUE(pump_until([] { return InputWindow::of({WM_KEYDOWN, WM_KEYUP}).size() >= 6; }));
  std::vector<std::pair<UINT, WPARAM>> got;
  for (const Arrived& a : InputWindow::of({WM_KEYDOWN, WM_KEYUP})) got.emplace_back(a.msg, a.wp);
  const std::vector<std::pair<UINT, WPARAM>> want = {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'B'}, {WM_KEYUP, 'B'},
                                                     {WM_KEYUP, VK_SHIFT},   {WM_KEYDOWN, 'C'}, {WM_KEYUP, 'C'}};
  EXPECT_EQ(got, want);
}

TEST_F(Component, MovesLandOnTheExactPixel) {
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  const POINT targets[] = {{vx, vy}, {vx + vw - 1, vy + vh - 1}, {vx + 1, vy + 1}, {vx + 333, vy + 517},
                           {vx + vw / 2 + 1, vy + vh / 3}, {vx + 999, vy + 7}, {vx + vw - 2, vy + vh - 2}};
  for (const POINT& t : targets) {
    dll.MoveTo(t.x, t.y);
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, t.x) << t.x << "," << t.y;
    EXPECT_EQ(p.y, t.y) << t.x << "," << t.y;
  }
  dll.MoveTo(500, 400);
  dll.MoveR(-10, 7);  // exact: no pointer acceleration
  dll.MoveR(20, -5);
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 510);
  EXPECT_EQ(p.y, 402);
  dll.MoveTo(vx - 50, vy + vh + 50);  // off the desktop: held to its edge
  GetCursorPos(&p);
  EXPECT_EQ(p.x, vx);
  EXPECT_EQ(p.y, vy + vh - 1);
}

// MoveR reads the pointer and moves it; from several threads at once no step may be lost.
TEST_F(Component, CallsFromSeveralThreadsAreSerialised) {
  dll.MoveTo(100, 100);
  {
    std::jthread threads[4];
    for (auto& t : threads)
      t = std::jthread([this] {
        for (int i = 0; i < 50; ++i) dll.MoveR(1, 2);
      });
  }
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.y, 500);
}

TEST_F(Component, ClicksArriveAtThePointerWithTheMarker) {
  InputWindow window;
  const int cx = InputWindow::kLeft + 40, cy = InputWindow::kTop + 30;
  dll.MoveTo(cx, cy);
  dll.LeftClick();
  dll.RightDown();
  dll.RightUp();
  dll.MiddleClick();
  dll.LeftDoubleClick();
  const std::initializer_list<UINT> buttons = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                               WM_RBUTTONUP,   WM_MBUTTONDOWN, WM_MBUTTONUP};
  ASSERT_TRUE(pump_until([&] { return InputWindow::of(buttons).size() >= 10; }));
  std::vector<UINT> got;
  for (const Arrived& a : InputWindow::of(buttons)) {
    got.push_back(a.msg);
    EXPECT_EQ(GET_X_LPARAM(a.lp), 40);
    EXPECT_EQ(GET_Y_LPARAM(a.lp), 30);
    EXPECT_EQ(a.extra, kInjectedMarker);
  }
  // The double click's second press is a double-click message: its two clicks came in time.
  const std::vector<UINT> want = {WM_LBUTTONDOWN, WM_LBUTTONUP,   WM_RBUTTONDOWN, WM_RBUTTONUP,     WM_MBUTTONDOWN,
                                  WM_MBUTTONUP,   WM_LBUTTONDOWN, WM_LBUTTONUP,   WM_LBUTTONDBLCLK, WM_LBUTTONUP};
  EXPECT_EQ(got, want);
}

// ---- load failures ----

TEST(ComponentLoad, FailsWhenTheFileCannotBeWritten) {
  TempDir dir;
  const fs::path missing = dir.path / "no" / "such" / "dir";
  const auto image = built_component();
  EXPECT_FALSE(sk::write_enhanced_component(image, missing));
  // The test exe carries no component, so start-up preparation fails as well, silently.
  EXPECT_FALSE(sk::prepare_enhanced_component(dir.path));
  sk::EnhancedInput dll;
  EXPECT_EQ(dll.load(missing), "");
  EXPECT_FALSE(dll.loaded());
  EXPECT_EQ(dll.GetDmCount(), 0);
  dll.KeyPress('A');  // without a component every call does nothing
  dll.MoveR(5, 5);
}

TEST(ComponentLoad, AFileOfAnotherSizeIsReplaced) {
  TempDir dir;
  const auto image = built_component();
  {
    std::ofstream junk(dir.path / sk::kEnhancedDllName, std::ios::binary);
    junk << std::string(image.size() + 1, 'x');
  }
  EXPECT_TRUE(sk::write_enhanced_component(image, dir.path));
  EXPECT_EQ(fs::file_size(dir.path / sk::kEnhancedDllName), image.size());
  sk::EnhancedInput dll;
  EXPECT_FALSE(dll.load(dir.path).empty());
  // Nothing is left beside it but the record of the write.
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path());
  const fs::path record = sk::carried_record_path(dir.path, dir.path / sk::kEnhancedDllName);
  EXPECT_EQ(left.size(), 2u);
  EXPECT_TRUE(std::find(left.begin(), left.end(), record) != left.end()) << record;
}

// The record names the bytes by the id the build gave them: a start that finds its id in the record
// keeps the file unread, another id has the bytes compared again.
TEST(ComponentFile, TheRecordNamesTheBytesByTheirId) {
  TempDir dir;
  const std::vector<std::byte> image = built_component();
  std::vector<std::byte> other = image;
  other.back() ^= std::byte{1};
  const fs::path file = dir.path / sk::kEnhancedDllName;
  ASSERT_TRUE(sk::write_enhanced_component(image, dir.path, 0x1111));
  ASSERT_EQ(fs::file_size(file), image.size());
  const auto written = fs::last_write_time(file);
  // Other bytes under the same id: the record vouches for the file, nothing is read or written.
  ASSERT_TRUE(sk::write_enhanced_component(other, dir.path, 0x1111));
  EXPECT_EQ(fs::last_write_time(file), written);
  // Another id: the bytes are compared and the file replaced.
  ASSERT_TRUE(sk::write_enhanced_component(other, dir.path, 0x2222));
  std::ifstream in(file, std::ios::binary);
  const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(now, std::string(reinterpret_cast<const char*>(other.data()), other.size()));
}

// ---- the normal backend's system events ----

TEST(NormalInput, KeysGoOutByVirtualKeyWithoutScanCodeAndWithTheMarker) {
  InputWindow window;
  ASSERT_TRUE(window.focused());
  KeyboardHook hook;
  sk::input::SystemSink sink;
  sk::input::NormalBackend backend(sink);
  backend.key(VK_LEFT, 1);
  backend.key(VK_LEFT, 2);
  backend.key('Q', 0);
  ASSERT_TRUE(pump_until([&] { return hook.keys().size() >= 4 && InputWindow::of({WM_KEYDOWN, WM_KEYUP}).size() >= 4; }));
  const auto hooked = hook.keys();
  ASSERT_EQ(hooked.size(), 4u);
  const DWORD vks[] = {VK_LEFT, VK_LEFT, 'Q', 'Q'};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(hooked[i].vk, vks[i]);
    EXPECT_EQ(hooked[i].up, i % 2 == 1);
    EXPECT_EQ(hooked[i].flags & LLKHF_EXTENDED, 0u) << "the normal backend never sends the extended flag";
    EXPECT_NE(hooked[i].flags & LLKHF_INJECTED, 0u);
    EXPECT_EQ(hooked[i].extra, kInjectedMarker);
  }
  const auto got = InputWindow::of({WM_KEYDOWN, WM_KEYUP});
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].wp, vks[i]);
    EXPECT_EQ(got[i].extra, kInjectedMarker);
  }
}

TEST(NormalInput, ClickAtMovesThenClicksAndAStopEndsADoubleClick) {
  InputWindow window;
  sk::input::SystemSink sink;
  sk::input::NormalBackend backend(sink);
  backend.click_at(InputWindow::kLeft + 10, InputWindow::kTop + 20, 2);  // right click
  EXPECT_TRUE(settles_at(InputWindow::kLeft + 10, InputWindow::kTop + 20));
  backend.move_by(5, -3);
  EXPECT_TRUE(settles_at(InputWindow::kLeft + 15, InputWindow::kTop + 17));

  // A double click waits the system double-click time between its clicks; a stop in that pause ends it.
  std::stop_source stop;
  sk::input::SystemSink stoppable(stop.get_token());
  sk::input::NormalBackend run(stoppable);
  std::jthread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    stop.request_stop();
  });
  const auto start = std::chrono::steady_clock::now();
  run.click(1, 2);
  const auto took = std::chrono::steady_clock::now() - start;
  stopper.join();
  EXPECT_LT(took, std::chrono::milliseconds(GetDoubleClickTime()));
  const std::initializer_list<UINT> buttons = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP};
  pump_until([&] { return InputWindow::of(buttons).size() >= 4; }, 300);
  std::vector<UINT> got;
  for (const Arrived& a : InputWindow::of(buttons)) {
    got.push_back(a.msg);
    EXPECT_EQ(a.extra, kInjectedMarker);
  }
  EXPECT_EQ(got, (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

// ---- several monitors (scripts/monitors-test.sh makes them and sets SK_MONITORS) ----

std::vector<RECT> monitor_rects() {
  std::vector<RECT> out;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR m, HDC, LPRECT, LPARAM to) {
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        GetMonitorInfoW(m, &mi);
        reinterpret_cast<std::vector<RECT>*>(to)->push_back(mi.rcMonitor);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

// Absolute positions are virtual-screen pixels: on every monitor, one left of and above the primary
// included, both backends put the pointer on the exact pixel, and a low-level hook (where the
// recorder takes its clicks from) reports the move and the click there.
TEST(Monitors, MovesAndClicksLandOnTheExactPixelOfEveryMonitor) {
  if (!GetEnvironmentVariableW(L"SK_MONITORS", nullptr, 0)) GTEST_SKIP() << "needs scripts/monitors-test.sh";
  const std::vector<RECT> monitors = monitor_rects();
  ASSERT_GE(monitors.size(), 2u);
  ASSERT_TRUE(std::any_of(monitors.begin(), monitors.end(), [](const RECT& r) { return r.left < 0 && r.top < 0; }))
      << "no monitor left of and above the primary";
  std::vector<POINT> targets;
  for (const RECT& r : monitors) targets.insert(targets.end(), {{r.left + 7, r.top + 9}, {r.right - 1, r.bottom - 1}});

  TempDir dir;
  ASSERT_TRUE(sk::write_enhanced_component(built_component(), dir.path));
  sk::EnhancedInput dll;
  ASSERT_FALSE(dll.load(dir.path).empty());
  sk::input::SystemSink sink;
  sk::input::NormalBackend normal(sink);
  sk::input::EnhancedBackend enhanced(dll);
  // SetCursorPos makes no hook event (the recorder polls the position); SendInput's move does.
  const struct {
    const char* name;
    sk::input::Operations* ops;
    size_t hooked_moves;
  } backends[] = {{"normal", &normal, 0}, {"enhanced", &enhanced, 1}};
  const POINT park{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
  auto park_pointer = [&] {  // away first: a backend that did not move must not pass
    SetCursorPos(park.x, park.y);
    return settles_at(park.x, park.y);
  };

  // Without a hook: while any process holds a low-level mouse hook, Wine leaves the X pointer where
  // it was on a SendInput move, and GetCursorPos reads it back from there after 100 ms.
  for (const POINT t : targets)
    for (const auto& b : backends) {
      SCOPED_TRACE(testing::Message() << b.name << " backend to " << t.x << "," << t.y);
      ASSERT_TRUE(park_pointer());
      b.ops->move_to(t.x, t.y);
      POINT got{};
      EXPECT_TRUE(settles_at(t.x, t.y, &got)) << "the pointer is at " << got.x << "," << got.y;
    }

  MouseHook hook;
  for (const POINT t : targets)
    for (const auto& b : backends) {
      SCOPED_TRACE(testing::Message() << b.name << " backend, hooked, to " << t.x << "," << t.y);
      ASSERT_TRUE(park_pointer());
      const size_t before = hook.events().size();
      b.ops->move_to(t.x, t.y);
      b.ops->click(1, 1);
      auto since = [&] {
        const auto all = hook.events();
        return std::vector<HookedMouse>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      };
      ASSERT_TRUE(pump_until([&] {
        const auto e = since();
        return std::count_if(e.begin(), e.end(), [](const HookedMouse& m) { return m.msg == WM_LBUTTONUP; }) == 1;
      }));
      std::vector<WPARAM> msgs;
      for (const HookedMouse& m : since()) {
        msgs.push_back(m.msg);
        EXPECT_EQ(m.pt.x, t.x) << m.msg;
        EXPECT_EQ(m.pt.y, t.y) << m.msg;
      }
      std::vector<WPARAM> want(b.hooked_moves, WM_MOUSEMOVE);
      want.insert(want.end(), {WM_LBUTTONDOWN, WM_LBUTTONUP});
      EXPECT_EQ(msgs, want);
    }
}

}  // namespace
