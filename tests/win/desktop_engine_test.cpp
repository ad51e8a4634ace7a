// VirtualDesktopEngine.dll as built, loaded afresh for each test (a fresh engine) and called through
// its plain export names over real windows: which windows a switch hides and shows, the exclusion,
// the recovery file it keeps in the temporary directory, and a hung window of another thread that
// must not hold a switch up.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/handle_win.h"
#include "desktops/desktops_engine.h"

namespace {

namespace fs = std::filesystem;
namespace desk = sk::desktops;

using Switch = void(__stdcall*)();
using Init = void(__stdcall*)(const char*, const char*);

constexpr wchar_t kClass[] = L"SkDesktopTestWindow";

void pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

void register_class() {
  static const bool done = [] {
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    return RegisterClassExW(&wc) != 0;
  }();
  ASSERT_TRUE(done);
}

// A visible top-level window; the test owns it.
sk::WindowHandle open_window(const std::wstring& title, int x = 50) {
  register_class();
  HWND w = CreateWindowExW(WS_EX_TOOLWINDOW, kClass, title.c_str(), WS_POPUP | WS_VISIBLE, x, 50, 80, 60, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  pump();
  return sk::WindowHandle(w);
}

desk::WindowId id_of(HWND w) { return static_cast<desk::WindowId>(reinterpret_cast<intptr_t>(w)); }

struct DesktopEngine : ::testing::Test {
  void SetUp() override {
    // A private temporary directory, where the library keeps its recovery file.
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    tmp = fs::path(base) / (L"sk_desk_" + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(tmp);
    saved_tmp.resize(32768);
    saved_tmp.resize(GetEnvironmentVariableW(L"TMP", saved_tmp.data(), static_cast<DWORD>(saved_tmp.size())));
    SetEnvironmentVariableW(L"TMP", (tmp.wstring() + L"\\").c_str());

    library.reset(LoadLibraryW(fs::path(SK_DESKTOP_ENGINE_DLL).c_str()));
    ASSERT_TRUE(library) << SK_DESKTOP_ENGINE_DLL;
    const char* names[] = {"VirtualDesktopNum1", "VirtualDesktopNum2", "VirtualDesktopNum3", "VirtualDesktopNum4"};
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(switch_to[i] = bound<Switch>(names[i])) << names[i];
    ASSERT_TRUE(close = bound<Switch>("CloseVirtualDesktop"));
    ASSERT_TRUE(init = bound<Init>("InitSetProgram"));
  }
  void TearDown() override {
    if (close) close();  // nothing stays hidden, whatever the test left
    pump();
    library.reset();
    SetEnvironmentVariableW(L"TMP", saved_tmp.empty() ? nullptr : saved_tmp.c_str());
    std::error_code ec;
    fs::remove_all(tmp, ec);
  }
  template <class F>
  F bound(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library.get(), name)));
  }
  void go(int desktop) {
    switch_to[desktop - 1]();
    pump();
  }
  fs::path recovery_file() const { return tmp / std::string(desk::kRecoveryFile); }
  std::vector<desk::WindowId> recorded() const {
    std::ifstream in(recovery_file(), std::ios::binary);
    return desk::parse_recovery(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  bool recorded(HWND w) const {
    const auto ids = recorded();
    return std::find(ids.begin(), ids.end(), id_of(w)) != ids.end();
  }

  fs::path tmp;
  std::wstring saved_tmp;
  sk::ModuleHandle library;
  Switch switch_to[4] = {};
  Switch close = nullptr;
  Init init = nullptr;
};

TEST_F(DesktopEngine, SwitchesHideTheScreenAndShowTheTargetDesktopKeepingTheRecoveryFile) {
  auto a = open_window(L"甲"), b = open_window(L"乙", 150), c = open_window(L"丙", 250);
  auto untitled = open_window(L"", 350);
  go(2);
  for (HWND w : {a.get(), b.get(), c.get()}) {
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_TRUE(recorded(w));
  }
  EXPECT_TRUE(IsWindowVisible(untitled.get())) << "a window without a title is left alone";
  EXPECT_FALSE(recorded(untitled.get()));

  auto d = open_window(L"丁", 450);  // opened on desktop 2
  go(1);
  for (HWND w : {a.get(), b.get(), c.get()}) EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_FALSE(IsWindowVisible(d.get()));
  EXPECT_TRUE(recorded(d.get()));
  EXPECT_FALSE(recorded(a.get()));

  go(3);
  go(2);  // desktop 2 holds d alone
  EXPECT_TRUE(IsWindowVisible(d.get()));
  EXPECT_FALSE(IsWindowVisible(a.get()));

  go(4);
  close();
  pump();
  for (HWND w : {a.get(), b.get(), c.get(), d.get()}) EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_FALSE(fs::exists(recovery_file())) << "nothing is held hidden any more";
}

TEST_F(DesktopEngine, InitSetProgramSparesTheWindowOfThatTitleAndReadsTheSystemCodePage) {
  // "Café" in the ANSI code page: the library must compare it as the title the system holds.
  const std::wstring title = L"Caf\u00e9";
  char ansi[16] = {};
  BOOL lossy = FALSE;
  WideCharToMultiByte(CP_ACP, 0, title.c_str(), -1, ansi, sizeof ansi, nullptr, &lossy);
  if (lossy) GTEST_SKIP() << "the ANSI code page has no e-acute";
  auto spared = open_window(title);
  auto other = open_window(L"Cafe", 150);
  auto untitled = open_window(L"", 250);
  init(ansi, nullptr);
  go(2);
  EXPECT_TRUE(IsWindowVisible(spared.get()));
  EXPECT_FALSE(IsWindowVisible(other.get()));
  EXPECT_FALSE(IsWindowVisible(untitled.get())) << "with a title excluded, untitled windows are no longer spared";

  // Title and class both matching: captured after all.
  init(ansi, "SkDesktopTestWindow");
  go(3);
  EXPECT_FALSE(IsWindowVisible(spared.get()));
  init(nullptr, nullptr);
  go(1);
  EXPECT_TRUE(IsWindowVisible(other.get()));
  EXPECT_TRUE(IsWindowVisible(untitled.get()));
  EXPECT_FALSE(IsWindowVisible(spared.get())) << "it was first captured on desktop 2";
}

// A window whose thread is busy and serves no messages: a switch must neither wait for that thread
// nor lose the window; once the thread serves its messages again the window is hidden, and the
// close shows it again.
TEST_F(DesktopEngine, AWindowOfABusyThreadDoesNotHoldTheSwitchUp) {
  sk::KernelHandle wake{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  sk::KernelHandle ready{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::atomic<HWND> window{nullptr};
  std::atomic<bool> woken_in_time{false};
  std::atomic<bool> stop{false};
  std::thread busy([&] {
    sk::WindowHandle w = open_window(L"忙", 550);
    window = w.get();
    SetEvent(ready.get());
    woken_in_time = WaitForSingleObject(wake.get(), 5000) == WAIT_OBJECT_0;  // serves nothing meanwhile
    while (!stop) {
      pump();
      Sleep(5);
    }
    pump();
  });
  ASSERT_EQ(WaitForSingleObject(ready.get(), 5000), WAIT_OBJECT_0);
  auto own = open_window(L"己", 650);
  go(2);
  SetEvent(wake.get());
  EXPECT_FALSE(IsWindowVisible(own.get()));
  auto settled = [&](bool visible) {
    for (int i = 0; i < 400 && (IsWindowVisible(window) != FALSE) != visible; ++i) Sleep(5);
    return (IsWindowVisible(window) != FALSE) == visible;
  };
  EXPECT_TRUE(settled(false)) << "the busy thread's window was never hidden";
  close();
  pump();
  EXPECT_TRUE(settled(true)) << "the close did not show it again";
  EXPECT_TRUE(IsWindowVisible(own.get()));
  stop = true;
  busy.join();
  EXPECT_TRUE(woken_in_time) << "the switch waited for the busy thread";
}

}  // namespace
