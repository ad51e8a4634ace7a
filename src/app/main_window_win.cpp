#include "app/main_window_win.h"

#include <commctrl.h>

#include "app/controls.h"
#include "app/hotkeys_win.h"
#include "app/os_info.h"
#include "app/pages_win.h"
#include "app/shell_texts.h"
#include "input/keys.h"
#include "script/library.h"
#include "support/sound.h"
#include "support/wide_win.h"

namespace sk {
namespace {

constexpr const char* kPageTitles[MainWindow::kPageCount] = {
    "挂机", "进程", "预留", "设置", "连点", "连按", "编程", "帮助", "应用", "定时"};

// Side-bar button -> page it shows.
constexpr std::pair<int, int> kSideButtons[] = {
    {IDC_BTN_DO_GUAJI, 0}, {IDC_BTN_DO_SKP, 1},  {IDC_BTN_DO_RESERVE, 2}, {IDC_BTN_DO_SET, 3},
    {IDC_BTN_DO_LIANDIAN, 4}, {IDC_BTN_DO_LIANAN, 5}, {IDC_BTN_DO_CODE, 6}, {IDC_BTN_HELP, 7},
    {IDC_BTN_DO_STORE, 8}, {IDC_BTN_DO_PLAN, 9}};

int page_of_side_button(int id) {
  for (auto [button, page] : kSideButtons)
    if (button == id) return page;
  return -1;
}


BOOL CALLBACK collect_control(HWND child, LPARAM lp) {
  int id = GetDlgCtrlID(child);
  if (id > 0) reinterpret_cast<std::unordered_map<int, HWND>*>(lp)->emplace(id, child);
  return TRUE;
}

}  // namespace

MainWindow::MainWindow(ProgramValues& values, EnhancedInput& enhanced)
    : values_(values), enhanced_(enhanced), settings_(values.settings_path),
      hangup_(std::make_unique<HangupRunner>(*this, enhanced)), ui_input_(enhanced),
      clicker_(std::make_unique<AutoClicker>(*this, ui_input_)),
      presser_(std::make_unique<KeyPresser>(*this, enhanced, ui_input_)) {}

MainWindow::~MainWindow() {
  if (side_font_) DeleteObject(side_font_);
}

bool MainWindow::create() {
  WNDCLASSEXW wc{sizeof wc};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefDlgProcW;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(IDI_APP));
  wc.hIconSm = static_cast<HICON>(LoadImageW(wc.hInstance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  std::wstring cls = widen(kMainWindowClass);
  wc.lpszClassName = cls.c_str();
  if (!RegisterClassExW(&wc)) return false;
  hwnd_ = CreateDialogParamW(wc.hInstance, MAKEINTRESOURCEW(IDD_MAIN), nullptr,
                             &MainWindow::dialog_proc, reinterpret_cast<LPARAM>(this));
  if (!hwnd_) return false;
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  return true;
}

HWND MainWindow::control(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

void MainWindow::set_text(int id, std::string_view utf8) {
  SetWindowTextW(control(id), widen(utf8).c_str());
}

INT_PTR CALLBACK MainWindow::dialog_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    auto* self = reinterpret_cast<MainWindow*>(lp);
    self->hwnd_ = hwnd;
    self->on_created();
    return FALSE;
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  return self ? self->on_message(msg, wp, lp) : FALSE;
}

void MainWindow::create_pages() {
  HWND tab = GetDlgItem(hwnd_, IDC_TAB);
  for (int i = 0; i < kPageCount; ++i) {
    std::wstring t = widen(kPageTitles[i]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = t.data();
    SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  for (int i = 0; i < kPageCount; ++i) {
    pages_[static_cast<size_t>(i)] = make_page(i, *this);
    pages_[static_cast<size_t>(i)]->create(hwnd_);
  }
  // One lookup for every named control, wherever it lives.
  EnumChildWindows(hwnd_, &collect_control, reinterpret_cast<LPARAM>(&controls_));
  layout_pages();
}

void MainWindow::layout_pages() {
  HWND tab = GetDlgItem(hwnd_, IDC_TAB);
  RECT r;
  GetWindowRect(tab, &r);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
  TabCtrl_AdjustRect(tab, FALSE, &r);
  for (auto& p : pages_)
    SetWindowPos(p->hwnd(), HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE);
}

void MainWindow::show_page(int index) {
  if (index < 0 || index >= kPageCount) return;
  current_page_ = index;
  TabCtrl_SetCurSel(GetDlgItem(hwnd_, IDC_TAB), index);
  for (int i = 0; i < kPageCount; ++i)
    ShowWindow(pages_[static_cast<size_t>(i)]->hwnd(), i == index ? SW_SHOW : SW_HIDE);
  for (auto [button, page] : kSideButtons) InvalidateRect(GetDlgItem(hwnd_, button), nullptr, FALSE);
}

void MainWindow::on_created() {
  initializing_ = true;
  create_pages();
  clicker_->attach(hwnd_);
  log_ = std::make_unique<EditStatusLog>(GetDlgItem(hwnd_, IDC_DEBUG), ui_);
  LOGFONTW lf{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  side_font_ = CreateFontIndirectW(&lf);

  // 1. Caption.
  SetWindowTextW(hwnd_, widen(kTitle).c_str());
  // 2.-4. Transparent controls, control positions and the background come with the window
  // presentation work.
  // 5. Tray icon.
  tray_.add(hwnd_, reinterpret_cast<HICON>(GetClassLongPtrW(hwnd_, GCLP_HICONSM)), kTitle);
  // 6. Process guard fields.
  set_text(IDC_GUARD_NAME, settings_.text(settings::Key::GuardProcess));
  CheckDlgButton(pages_[1]->hwnd(), IDC_GUARD_ON,
                 settings_.on(settings::Key::GuardStatus) ? BST_CHECKED : BST_UNCHECKED);
  // 7. Hotkeys.
  register_hotkeys();
  // 8. Runner settings: the key-presser's slots, the auto-clicker, input types and the
  // extension-centre view.
  presser_->load();
  clicker_->load();
  set_text(IDC_MOUSE_TYPE, settings_.text(settings::Key::MouseType));
  set_text(IDC_KEYBOARD_TYPE, settings_.text(settings::Key::KeyboardType));
  show_extension_view(pages_[8]->hwnd(), settings_.on(settings::Key::PluginView));
  // 9. First log lines.
  log_->append(texts::startup_title_line());
  log_->append(texts::startup_sync_line(values_.notice_sync));
  // 10. Page set-up.
  for (auto [id, caption] : {std::pair{IDC_MODE_GENERIC, texts::kModeGeneric},
                             std::pair{IDC_MODE_PROGRAM, texts::kModeProgram}}) {
    EnableWindow(control(id), TRUE);
    set_text(id, caption);
  }
  // The page captions name the keys whatever the registration gave.
  set_text(IDC_CLICK_TITLE, texts::click_title(keys::name_of(click_code_)));
  set_text(IDC_PRESS_TITLE, texts::press_title(keys::name_of(press_code_)));
  ShowWindow(control(IDC_NO_DESKTOP_KEYS), SW_SHOW);
  ShowWindow(control(IDC_NO_WELCOME), SW_SHOW);
  if (settings_.on(settings::Key::Tt)) CheckDlgButton(pages_[3]->hwnd(), IDC_NO_WELCOME, BST_CHECKED);
  CheckDlgButton(pages_[3]->hwnd(), IDC_NO_DESKTOP_KEYS,
                 settings_.on(settings::Key::Xnkjj) ? BST_CHECKED : BST_UNCHECKED);
  // 11. Enhanced input component.
  if (!enhanced_.load(values_.temp_dir).empty()) {
    log_->append(texts::kModuleLoaded);
  } else {
    set_text(IDC_WARNING, texts::kWarningLabel);
    ShowWindow(control(IDC_WARNING), SW_SHOW);
    log_->append(texts::kModuleFailed);
  }
  // 12. Virtual desktops arrive with their library.
  // 13. Operating system.
  log_->append(describe_os(gather_os_inputs()) + "\r\n");
  // 14.
  set_text(IDC_PRINT_VER, kTitle);
  // 15. Script list: the first script is selected and loaded.
  if (list_scripts() > 0) {
    SendMessageW(control(IDC_SCRIPT_LIST), CB_SETCURSEL, 0, 0);
    load_script(script_items().front());
  }
  // 16. Notice blink arrives with the notices.
  // 17. Playback order.
  SendMessageW(control(IDC_ORDER), CB_SETCURSEL, 0, 0);
  order_changed();
  // 18. Plans arrive with the scheduler.
  show_page(0);
  initializing_ = false;
}

void MainWindow::order_changed() {
  order_ = static_cast<int>(SendMessageW(control(IDC_ORDER), CB_GETCURSEL, 0, 0));
}

void MainWindow::register_hotkeys() {
  hangup_code_ = settings_.number(settings::Key::Gkey);
  click_code_ = settings_.number(settings::Key::Jkey);
  press_code_ = settings_.number(settings::Key::Lkey);
  auto handler = [this](void (MainWindow::*toggle)()) {
    return [this, toggle](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
      (this->*toggle)();
      return 0;
    };
  };
  std::string name = keys::name_of(hangup_code_);
  if (hotkeys::register_hotkey(hwnd_, 0, static_cast<UINT>(hangup_code_), handler(&MainWindow::toggle_hangup),
                               HOTKEY_HANGUP)) {
    hangup_key_name_ = name;
    set_text(IDC_H1, name);
    set_text(IDC_BUTTON_GUAJI, texts::guaji_caption(name));
  } else {
    log_->append(texts::hotkey_failed_line("挂机", name));
    set_text(IDC_H1, texts::kHotkeyInvalid);
  }
  name = keys::name_of(click_code_);
  if (hotkeys::register_hotkey(hwnd_, 0, static_cast<UINT>(click_code_), handler(&MainWindow::toggle_click),
                               HOTKEY_CLICK)) {
    set_text(IDC_CLICK_HOTKEY_HINT, name);
  } else {
    log_->append(texts::hotkey_failed_line("连点", name));
    set_text(IDC_CLICK_HOTKEY_HINT, texts::kHotkeyInvalid);
  }
  const bool press_timer_mode = settings_.on(settings::Key::LiandianMode);
  presser_->set_timer_mode(press_timer_mode);
  SendMessageW(control(IDC_PRESS_MODE), CB_SETCURSEL, press_timer_mode ? 1 : 0, 0);
  name = keys::name_of(press_code_);
  if (hotkeys::register_hotkey(hwnd_, MOD_ALT, static_cast<UINT>(press_code_),
                               handler(&MainWindow::toggle_press), HOTKEY_PRESS)) {
    set_text(IDC_PRESS_HOTKEY_HINT, "Alt + " + name);
  } else {
    log_->append(texts::hotkey_failed_line("连按", name));
    set_text(IDC_PRESS_HOTKEY_HINT, texts::kHotkeyInvalid);
  }
}

// The runners' toggles: the hotkeys, the buttons and the tray menu all end here.
void MainWindow::toggle_hangup() {
  // Arming the process guard arrives with the run guards.
  HWND page = pages_[0]->hwnd();
  if (IsDlgButtonChecked(page, IDC_ONLINE) == BST_CHECKED) {
    stop_all();
    return;
  }
  ShowWindow(control(IDC_IMGBOX), SW_SHOW);
  CheckDlgButton(page, IDC_ONLINE, BST_CHECKED);
  set_text(IDC_BUTTON_GUAJI, playback::texts::running_caption(hangup_key_name_));
  set_running_picture(0);
  // The one-minute start delay arrives with the run guards.
  if (IsDlgButtonChecked(page, IDC_MODE_GENERIC) == BST_CHECKED) {
    sound::play(sound::Effect::HangupStart);
    set_running_picture(1);
    hangup_->start_generic_run();
  }
  if (IsDlgButtonChecked(page, IDC_MODE_PROGRAM) != BST_CHECKED) return;
  // Script plans arrive with the scheduler: until then programming mode plays the action list.
  if (action_list_.count() == 0) {
    show_page(6);
    set_topmost(false);
    tray_.show_balloon(playback::texts::kNoticeTitle, playback::texts::kEmptyActionList,
                       TrayIcon::Balloon::Warning);
    return;
  }
  sound::play(sound::Effect::HangupStart);
  set_running_picture(2);
  hangup_->start_programming_run(playback::texts::Origin::Toggle);
}
void MainWindow::toggle_click() { clicker_->toggle(); }
void MainWindow::toggle_press() { presser_->toggle(); }

INT_PTR MainWindow::on_message(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      int id = LOWORD(wp);
      if (HIWORD(wp) != BN_CLICKED) return FALSE;
      if (int page = page_of_side_button(id); page >= 0) {
        show_page(page);
        return TRUE;
      }
      switch (id) {
        case IDC_BTN_TOPMOST: set_topmost(!topmost_); return TRUE;
        case IDC_BTN_MINIMIZE: ShowWindow(hwnd_, SW_MINIMIZE); return TRUE;
        case IDC_BTN_EXIT: DestroyWindow(hwnd_); return TRUE;
        case IDCANCEL: return TRUE;  // Esc must not close the main window
        default: return FALSE;
      }
    }
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<NMHDR*>(lp);
      if (n->idFrom == IDC_TAB && n->code == TCN_SELCHANGE) {
        show_page(TabCtrl_GetCurSel(n->hwndFrom));
        return TRUE;
      }
      return FALSE;
    }
    case WM_TIMER:
      if (wp >= IDT_PRESS_1 && wp < IDT_PRESS_1 + KeyPresser::kSlots) {
        presser_->on_timer(static_cast<int>(wp - IDT_PRESS_1) + 1);
        return TRUE;
      }
      return FALSE;
    case AutoClicker::kTickMessage:
      clicker_->on_tick(wp);
      return TRUE;
    case WM_DRAWITEM:
      draw_side_button(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
      return TRUE;
    case TrayIcon::kCallbackMessage:
      return TRUE;  // the icon's menu and clicks arrive with the window presentation work
    case WM_CLOSE:
      DestroyWindow(hwnd_);
      return TRUE;
    case WM_DESTROY:
      exit_program();
      return TRUE;
    case WM_DPICHANGED: {
      auto* r = reinterpret_cast<RECT*>(lp);
      SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      layout_pages();
      return TRUE;
    }
    default:
      (void)wp;
      return FALSE;
  }
}

void MainWindow::draw_side_button(const DRAWITEMSTRUCT& d) {
  int page = page_of_side_button(static_cast<int>(d.CtlID));
  bool active = page >= 0 && page == current_page_;
  bool pressed = (d.itemState & ODS_SELECTED) != 0;
  COLORREF fill = active ? RGB(31, 78, 121) : pressed ? RGB(96, 140, 180) : RGB(223, 233, 243);
  COLORREF ink = active ? RGB(255, 255, 255) : RGB(31, 52, 74);
  HBRUSH back = GetSysColorBrush(COLOR_BTNFACE);
  FillRect(d.hDC, &d.rcItem, back);
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(31, 78, 121));
  HGDIOBJ old_brush = SelectObject(d.hDC, brush);
  HGDIOBJ old_pen = SelectObject(d.hDC, pen);
  RoundRect(d.hDC, d.rcItem.left, d.rcItem.top, d.rcItem.right, d.rcItem.bottom, 8, 8);
  SelectObject(d.hDC, old_brush);
  SelectObject(d.hDC, old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
  wchar_t text[64];
  GetWindowTextW(d.hwndItem, text, 64);
  HGDIOBJ old_font = SelectObject(d.hDC, page >= 0 ? side_font_ : reinterpret_cast<HFONT>(
                                                         SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, ink);
  RECT r = d.rcItem;
  DrawTextW(d.hDC, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(d.hDC, old_font);
  if (side_button_running(static_cast<int>(d.CtlID))) {
    // The running picture: a green light at the button's left.
    HBRUSH g = CreateSolidBrush(RGB(76, 175, 80));
    HGDIOBJ ob = SelectObject(d.hDC, g);
    int cy = (d.rcItem.top + d.rcItem.bottom) / 2;
    Ellipse(d.hDC, d.rcItem.left + 6, cy - 4, d.rcItem.left + 14, cy + 4);
    SelectObject(d.hDC, ob);
    DeleteObject(g);
  }
  if (d.itemState & ODS_FOCUS) {
    InflateRect(&r, -3, -3);
    DrawFocusRect(d.hDC, &r);
  }
}

// The side-bar buttons of the three runners show a light while their runner runs.
bool MainWindow::side_button_running(int id) const {
  switch (id) {
    case IDC_BTN_DO_GUAJI:
      return running_picture_ >= 0 && IsDlgButtonChecked(pages_[0]->hwnd(), IDC_ONLINE) == BST_CHECKED;
    case IDC_BTN_DO_LIANDIAN: return clicker_->running();
    case IDC_BTN_DO_LIANAN: return presser_->running();
    default: return false;
  }
}

std::string MainWindow::combo_item(int id, int index) const {
  HWND combo = control(id);
  auto len = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (len <= 0) return {};
  std::wstring w(static_cast<size_t>(len) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w.data()));
  w.resize(static_cast<size_t>(len));
  return narrow(w);
}

std::string MainWindow::control_text(int id) const {
  HWND h = control(id);
  int n = GetWindowTextLengthW(h);
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  GetWindowTextW(h, w.data(), n + 1);
  w.resize(static_cast<size_t>(n));
  return narrow(w);
}

void MainWindow::set_running_picture(int picture) {
  // -1: idle and hidden (stop all); 0: running, no mode picture yet.
  running_picture_ = picture;
  if (picture < 0) ShowWindow(control(IDC_IMGBOX), SW_HIDE);
  InvalidateRect(control(IDC_IMGBOX), nullptr, TRUE);
  InvalidateRect(control(IDC_BTN_DO_GUAJI), nullptr, FALSE);
}

void MainWindow::draw_imgbox(const DRAWITEMSTRUCT& d) {
  RECT r = d.rcItem;
  FillRect(d.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (running_picture_ < 0) return;
  const COLORREF accent = running_picture_ == 1 ? RGB(46, 125, 50) : RGB(31, 78, 121);
  HBRUSH brush = CreateSolidBrush(accent);
  HGDIOBJ old = SelectObject(d.hDC, brush);
  HGDIOBJ old_pen = SelectObject(d.hDC, GetStockObject(NULL_PEN));
  int cx = (r.left + r.right) / 2, cy = r.top + (r.bottom - r.top) * 2 / 5;
  int rad = std::min(r.right - r.left, r.bottom - r.top) / 4;
  Ellipse(d.hDC, cx - rad, cy - rad, cx + rad, cy + rad);
  SelectObject(d.hDC, GetStockObject(WHITE_BRUSH));
  // A play triangle inside the disc.
  POINT tri[3] = {{cx - rad / 3, cy - rad / 2}, {cx - rad / 3, cy + rad / 2}, {cx + rad / 2, cy}};
  Polygon(d.hDC, tri, 3);
  SelectObject(d.hDC, old_pen);
  SelectObject(d.hDC, old);
  DeleteObject(brush);
  const wchar_t* label = running_picture_ == 1 ? L"挂机中 · 通用模式" : running_picture_ == 2 ? L"挂机中 · 编程模式" : L"挂机中";
  RECT t = r;
  t.top = cy + rad + 4;
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, accent);
  DrawTextW(d.hDC, label, -1, &t, DT_CENTER | DT_TOP | DT_SINGLELINE);
}

std::vector<std::string> MainWindow::script_items() const {
  std::vector<std::string> items;
  auto n = SendMessageW(control(IDC_SCRIPT_LIST), CB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) items.push_back(combo_item(IDC_SCRIPT_LIST, i));
  return items;
}

int MainWindow::list_scripts() {
  HWND combo = control(IDC_SCRIPT_LIST);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  auto names = script::list_scripts(values_.program_dir, [] {
    // A long listing keeps the window alive.
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  });
  for (size_t i = 0; i < names.size(); ++i) {
    auto at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(names[i]).c_str()));
    SendMessageW(combo, CB_SETITEMDATA, at, static_cast<LPARAM>(i + 1));
  }
  return static_cast<int>(names.size());
}

void MainWindow::load_script(std::string_view name) {
  script::LoadedScript s = script::load_script(values_.program_dir, name);
  if (s.found) set_text(IDC_REPEAT_COUNT, s.repeat_count);
  action_list_.set_rows(std::move(s.rows));
}

void MainWindow::delete_current_script() {
  HWND combo = control(IDC_SCRIPT_LIST);
  auto sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (sel < 0) {
    action_list_.clear();
    return;
  }
  std::string name = script_items()[static_cast<size_t>(sel)];
  std::error_code ec;
  bool ok = std::filesystem::remove(script::script_path(values_.program_dir, name), ec) && !ec;
  message(script::delete_message(name, ok), script::kDeleteTitle, ok ? MB_ICONINFORMATION : MB_ICONWARNING);
  if (ok) {
    action_list_.clear();
    list_scripts();
  }
}

int MainWindow::select_script_by_name(std::string_view name) {
  int i = script::select_by_name(script_items(), name);
  SendMessageW(control(IDC_SCRIPT_LIST), CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  return i;
}

void MainWindow::set_topmost(bool on) {
  topmost_ = on;
  SetWindowPos(hwnd_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int MainWindow::message(std::string_view text, std::string_view title, UINT flags, bool drop_topmost) {
  if (drop_topmost) set_topmost(false);
  return MessageBoxW(hwnd_, widen(text).c_str(), widen(title).c_str(), flags | MB_TASKMODAL);
}

void MainWindow::stop_all() {
  ui_.call([this] {
    // 1.-2. Guard and plan timers.
    KillTimer(hwnd_, IDT_GUARD);
    KillTimer(hwnd_, IDT_PLAN);
    // 3.-4. Playback mark and button.
    CheckDlgButton(pages_[0]->hwnd(), IDC_ONLINE, BST_UNCHECKED);
    set_text(IDC_BUTTON_GUAJI, texts::guaji_caption(hangup_key_name_));
    // 5. Idle pictures.
    set_running_picture(-1);
    // 6.
    sound::play(sound::Effect::HangupStop);
    // 7. Both runs end now; their threads end on their own.
    hangup_->stop();
    // 8. Action list column back to its idle title.
    action_list_.set_column_title(1, texts::kColumnNote);
    // 9.
    log_->replace(texts::kStopAllLine);
  });
}

void MainWindow::exit_program() {
  if (exiting_) return;
  exiting_ = true;
  stop_all();
  tray_.remove();
  // The extension worker and the virtual desktops arrive with their parts.
  clicker_->stop();
  presser_->finish();
  hangup_->finish();
  PostQuitMessage(0);
}

}  // namespace sk
