// Process start: long-lived objects, program-wide values, single instance, main window, message loop.
#include <windows.h>
#include <commctrl.h>

#include <filesystem>

#include "app/main_window_win.h"
#include "app/notices_win.h"
#include "app/program_values.h"
#include "app/shell_texts.h"
#include "app/update_win.h"
#include "input/enhanced_win.h"
#include "net/web_client_win.h"
#include "support/dynapi_win.h"
#include "support/handle_win.h"
#include "support/startup_trace_win.h"
#include "support/test_seams_win.h"
#include "support/wide_win.h"

namespace sk {
// A dialog box of this process (class "#32770"), which handles its own dialog keys.
bool is_dialog_window(HWND w) {
  wchar_t cls[16];
  return w && GetClassNameW(w, cls, 16) && lstrcmpW(cls, L"#32770") == 0;
}
}  // namespace sk

namespace {

// The first of our code to run (before the other static objects): the time before it is the loader's.
struct FirstMark {
  FirstMark() { sk::startup_trace::mark("static objects"); }
} first_mark __attribute__((init_priority(101)));

// Fixed and unique to the program: a second copy finds it and leaves.
constexpr wchar_t kInstanceEvent[] = L"SlateKeeper.SingleInstance.5F2C8A61";

std::filesystem::path module_dir() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    buf.resize(buf.size() * 2);
  }
  return std::filesystem::path(buf).parent_path();
}

std::filesystem::path temp_dir() {
  wchar_t buf[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, buf);
  std::filesystem::path p(std::wstring(buf, n));
  return p.has_filename() ? p : p.parent_path();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  sk::startup_trace::mark("process entry");
  sk::enable_test_seams_from_command_line();  // only the tests' driver passes the switch
  // 1. Long-lived objects (the tray icon and hook objects join them with their parts).
  sk::EnhancedInput enhanced;
  sk::TextStyle text_style;
  (void)text_style;
  // 2. Program-wide values.
  sk::ProgramValues values = sk::make_program_values(module_dir(), temp_dir());
  sk::startup_trace::mark("program values");
  sk::prepare_enhanced_component(values.temp_dir);  // 3. A failure shows as a failed load in step 11.
  sk::startup_trace::mark("enhanced component prepared");
  // 4. Single instance: the running copy is neither raised nor focused. One call creates the event or
  // finds it, so two copies started at the same moment cannot both miss each other; an event that
  // cannot be created (another user's copy holds it, say) is not proof that no other copy runs.
  sk::KernelHandle instance{CreateEventW(nullptr, FALSE, FALSE, kInstanceEvent)};
  if (!instance || GetLastError() == ERROR_ALREADY_EXISTS) {
    MessageBoxW(nullptr, sk::widen(sk::texts::kSecondInstanceText).c_str(),
                sk::widen(sk::texts::kSecondInstanceTitle).c_str(), MB_ICONINFORMATION | MB_TASKMODAL);
    return 0;
  }
  // 5. Notices, before any window: the broadcast box now, "同步 1"/"同步 0" in creation step 9.
  sk::net::WinInetClient web;
  const sk::settings::Store service_settings(values.settings_path);
  sk::startup_trace::mark("single instance");
  sk::fetch_notices_at_start(values, service_settings, web);
  sk::startup_trace::mark("notices");
  // 6. The update check: the updater started, the upgrade declined or no answer end the program here.
  if (!sk::check_for_update(values, service_settings, web)) return 0;
  sk::startup_trace::mark("update check");

  sk::dynapi::opt_out_of_timer_throttling();
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  sk::startup_trace::mark("common controls");

  // 7. Main window and message loop, until Exit program.
  sk::MainWindow main_window(values, enhanced);
  if (!main_window.create()) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // The dialog-key handling searches the window for a mnemonic forever when the focus sits on a
    // hidden control; whatever hid it, the focus goes back to the window first. Keys go to the
    // dialog they are typed in: the main window, or one of the editor's and tools' own dialogs.
    HWND dialog = main_window.hwnd();
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
      main_window.keep_focus_visible();
      HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
      if (root && root != dialog && sk::is_dialog_window(root)) dialog = root;
    }
    if (!dialog || !IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return main_window.exit_code();
}
