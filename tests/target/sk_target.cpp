// sk_target: a plain top-level window that records every key and mouse event it receives, so the
// end-to-end tests can check what SlateKeeper (or xdotool) really delivered, in order and when.
//
//   sk_target.exe --log <path> [--rect x,y,w,h] [--title <text>] [--hotkey <vk>] [--controls]
//                 [--box <title> <text>]
//
// --title sets the window's caption (default "SK Target"). --hotkey holds Alt+<vk> as a hotkey of the
// window, so the program under test finds that combination taken.
// --controls fills the window with the common controls of sk_target.h (the driver's readers are proved
// on them; keys then go to those controls, not to the log). --box first shows a task-modal message box
// and exits with the button's ID.
//
// Each event is one line "<QPC microseconds> <event> key=value ...", appended and flushed at once
// (the driver reads the file while we run). QPC is system-wide, so the driver can compare its own
// timestamps with ours. Events:
//   ready hwnd= fg=                                       window shown, message loop running
//   keydown|keyup|syskeydown|syskeyup vk= scan= ext= repeat= prev= up=
//   char|syschar code= scan= repeat=
//   ldown|lup|ldbl|rdown|rup|rdbl|mdown|mup|mdbl|move x= y= sx= sy= keys=    (client, screen)
//   wheel delta= x= y= sx= sy= keys=
//   focus|blur                                            keyboard focus gained / lost
//   command id= code=                                     WM_COMMAND from a child control
//   hotkey vk= ok=                                        --hotkey registered (ok=1) or refused
//   painted colour=                                       the client area filled (kPaintMessage)
//   drawn x= y= sx= sy=                                   the pattern drawn (kPictureMessage), client and screen
#include "sk_target.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

constexpr UINT kReadyMessage = WM_APP + 1;
HANDLE g_log = INVALID_HANDLE_VALUE;
// What the client area shows: a fill colour (0xRRGGBB, or none: the system's window colour) and the
// pattern at a client point (or none).
long long g_fill = -1;
POINT g_pattern{-1, -1};

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  if (g_fill >= 0) {
    const auto c = static_cast<unsigned>(g_fill);
    HBRUSH brush = CreateSolidBrush(RGB(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  } else {
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  }
  if (g_pattern.x >= 0) {
    constexpr int n = sk_target::kPatternSide;
    static unsigned bits[n * n];
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) bits[y * n + x] = sk_target::pattern_pixel(x, y);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), n, -n, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    SetDIBitsToDevice(dc, g_pattern.x, g_pattern.y, n, n, 0, 0, 0, n, bits, &bi, DIB_RGB_COLORS);
  }
  EndPaint(hwnd, &ps);
}

long long now_us() {
  LARGE_INTEGER c, f;
  QueryPerformanceCounter(&c);
  QueryPerformanceFrequency(&f);
  return c.QuadPart / f.QuadPart * 1000000 + c.QuadPart % f.QuadPart * 1000000 / f.QuadPart;
}

void log_line(const char* event, const std::string& fields) {
  char head[64];
  std::snprintf(head, sizeof head, "%lld %s", now_us(), event);
  std::string line = head;
  if (!fields.empty()) line += " " + fields;
  line += "\n";
  DWORD written = 0;
  // A plain write is visible to every reader at once; a flush to the disk (fsync) per event would
  // stall this thread for milliseconds and stamp the events after it late.
  WriteFile(g_log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

std::string fmt(const char* format, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

void log_key(const char* event, WPARAM wp, LPARAM lp) {
  const auto bits = static_cast<unsigned long>(lp);
  log_line(event, fmt("vk=%u scan=%lu ext=%lu repeat=%lu prev=%lu up=%lu", static_cast<unsigned>(wp),
                      (bits >> 16) & 0xFF, (bits >> 24) & 1, bits & 0xFFFF, (bits >> 30) & 1, (bits >> 31) & 1));
}

void log_char(const char* event, WPARAM wp, LPARAM lp) {
  const auto bits = static_cast<unsigned long>(lp);
  log_line(event, fmt("code=%u scan=%lu repeat=%lu", static_cast<unsigned>(wp), (bits >> 16) & 0xFF, bits & 0xFFFF));
}

// Client-area mouse messages carry client coordinates; add the screen position.
void log_mouse(HWND hwnd, const char* event, WPARAM wp, LPARAM lp) {
  POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  POINT screen = pt;
  ClientToScreen(hwnd, &screen);
  log_line(event, fmt("x=%ld y=%ld sx=%ld sy=%ld keys=%u", pt.x, pt.y, screen.x, screen.y,
                      static_cast<unsigned>(GET_KEYSTATE_WPARAM(wp))));
}

// The wheel carries screen coordinates; add the client position.
void log_wheel(HWND hwnd, WPARAM wp, LPARAM lp) {
  POINT screen{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  POINT pt = screen;
  ScreenToClient(hwnd, &pt);
  log_line("wheel", fmt("delta=%d x=%ld y=%ld sx=%ld sy=%ld keys=%u", GET_WHEEL_DELTA_WPARAM(wp), pt.x, pt.y,
                        screen.x, screen.y, static_cast<unsigned>(GET_KEYSTATE_WPARAM(wp))));
}

const char* mouse_event_name(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN: return "ldown";
    case WM_LBUTTONUP: return "lup";
    case WM_LBUTTONDBLCLK: return "ldbl";
    case WM_RBUTTONDOWN: return "rdown";
    case WM_RBUTTONUP: return "rup";
    case WM_RBUTTONDBLCLK: return "rdbl";
    case WM_MBUTTONDOWN: return "mdown";
    case WM_MBUTTONUP: return "mup";
    case WM_MBUTTONDBLCLK: return "mdbl";
    case WM_MOUSEMOVE: return "move";
    default: return nullptr;
  }
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (const char* name = mouse_event_name(msg)) {
    log_mouse(hwnd, name, wp, lp);
    return 0;
  }
  switch (msg) {
    case WM_KEYDOWN: log_key("keydown", wp, lp); return 0;
    case WM_KEYUP: log_key("keyup", wp, lp); return 0;
    // System keys are recorded and swallowed: DefWindowProc would enter menu mode on Alt and eat the
    // keys that follow.
    case WM_SYSKEYDOWN: log_key("syskeydown", wp, lp); return 0;
    case WM_SYSKEYUP: log_key("syskeyup", wp, lp); return 0;
    case WM_CHAR: log_char("char", wp, lp); return 0;
    case WM_SYSCHAR: log_char("syschar", wp, lp); return 0;
    case WM_MOUSEWHEEL: log_wheel(hwnd, wp, lp); return 0;
    case WM_SETFOCUS: log_line("focus", ""); return 0;
    case WM_KILLFOCUS: log_line("blur", ""); return 0;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case kReadyMessage:
      log_line("ready", fmt("hwnd=%llu fg=%d", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)),
                            GetForegroundWindow() == hwnd ? 1 : 0));
      return 0;
    case WM_COMMAND:
      if (lp) log_line("command", fmt("id=%u code=%u", LOWORD(wp), HIWORD(wp)));
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(hwnd); return 0;
    case sk_target::kPaintMessage:
      g_fill = static_cast<long long>(wp & 0xFFFFFF);
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      GdiFlush();
      log_line("painted", fmt("colour=%u", static_cast<unsigned>(wp & 0xFFFFFF)));
      return 0;
    case sk_target::kPictureMessage: {
      g_pattern = {static_cast<LONG>(wp & 0xFFFF), static_cast<LONG>(wp >> 16 & 0xFFFF)};
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      GdiFlush();
      POINT s = g_pattern;
      ClientToScreen(hwnd, &s);
      log_line("drawn", fmt("x=%ld y=%ld sx=%ld sy=%ld", g_pattern.x, g_pattern.y, s.x, s.y));
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND add_child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id, RECT r) {
  return CreateWindowExW(0, cls, text, WS_CHILD | style, r.left, r.top, r.right, r.bottom, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

void add_controls(HWND parent) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  HWND tab = add_child(parent, WC_TABCONTROLW, L"", WS_VISIBLE, sk_target::kTab, {5, 5, 380, 30});
  const wchar_t* pages[] = {L"一", L"二", L"三"};
  for (int i = 0; i < 3; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(pages[i]);
    SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(tab, TCM_SETCURSEL, 1, 0);

  HWND list = add_child(parent, WC_LISTVIEWW, L"", WS_VISIBLE | LVS_REPORT, sk_target::kList, {5, 40, 200, 100});
  const wchar_t* columns[] = {L"名称", L"值"};
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 90;
    col.pszText = const_cast<wchar_t*>(columns[i]);
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&col));
  }
  const wchar_t* cells[2][2] = {{L"甲", L"1"}, {L"乙", L"二二"}};
  for (int row = 0; row < 2; ++row) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(cells[row][0]);
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<wchar_t*>(cells[row][1]);
    SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  }

  HWND combo = add_child(parent, WC_COMBOBOXW, L"", WS_VISIBLE | CBS_DROPDOWNLIST, sk_target::kCombo, {210, 40, 150, 200});
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"左键单击"));
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"右键单击"));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  add_child(parent, WC_BUTTONW, L"勾选", WS_VISIBLE | BS_AUTOCHECKBOX, sk_target::kCheck, {210, 70, 150, 20});
  add_child(parent, WC_EDITW, L"初始", WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, sk_target::kEdit, {210, 95, 150, 22});
  add_child(parent, WC_BUTTONW, L"隐藏", 0, sk_target::kHidden, {210, 120, 70, 22});
  add_child(parent, WC_BUTTONW, L"禁用", WS_VISIBLE | WS_DISABLED, sk_target::kDisabled, {290, 120, 70, 22});
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const wchar_t* log_path = nullptr;
  int x = 100, y = 100, w = 400, h = 300;
  bool controls = false;
  const wchar_t* title = L"SK Target";
  unsigned hotkey_vk = 0;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::wcscmp(argv[i], L"--log") == 0 && has_value) {
      log_path = argv[++i];
    } else if (std::wcscmp(argv[i], L"--rect") == 0 && has_value) {
      if (std::swscanf(argv[++i], L"%d,%d,%d,%d", &x, &y, &w, &h) != 4) return 2;
    } else if (std::wcscmp(argv[i], L"--title") == 0 && has_value) {
      title = argv[++i];
    } else if (std::wcscmp(argv[i], L"--hotkey") == 0 && has_value) {
      hotkey_vk = static_cast<unsigned>(std::wcstoul(argv[++i], nullptr, 10));
    } else if (std::wcscmp(argv[i], L"--controls") == 0) {
      controls = true;
    } else if (std::wcscmp(argv[i], L"--box") == 0 && i + 2 < argc) {
      const int button = MessageBoxW(nullptr, argv[i + 2], argv[i + 1], MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
      LocalFree(argv);
      return button;
    } else {
      return 2;
    }
  }
  // Without --log (started by another program, as an update's new exe is) the window records nothing.
  if (log_path) {
    g_log = CreateFileW(log_path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_log == INVALID_HANDLE_VALUE) return 3;
  }

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"SkTarget";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, L"SkTarget", title, WS_OVERLAPPEDWINDOW, x, y, w, h, nullptr, nullptr,
                              instance, nullptr);
  if (!hwnd) return 4;
  if (controls) add_controls(hwnd);
  if (hotkey_vk) {
    const bool ok = RegisterHotKey(hwnd, 1, MOD_ALT, hotkey_vk);
    log_line("hotkey", fmt("vk=%u ok=%d", hotkey_vk, ok ? 1 : 0));
  }
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  SetForegroundWindow(hwnd);
  SetFocus(hwnd);
  PostMessageW(hwnd, kReadyMessage, 0, 0);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  CloseHandle(g_log);
  LocalFree(argv);
  return 0;
}
