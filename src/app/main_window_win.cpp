#include "app/main_window_win.h"

#include <commctrl.h>

#include "app/controls.h"
#include "app/transparent_win.h"
#include "app/os_info.h"
#include "app/pages_win.h"
#include "app/shell_texts.h"
#include "record/recorder_win.h"
#include "input/keys.h"
#include "net/web_client_win.h"
#include "support/message_pump_win.h"
#include "support/wide_win.h"
#include "tools/dialog_win.h"

namespace sk {
namespace {

constexpr const char* kPageTitles[MainWindow::kPageCount] = {
    "挂机", "进程", "预留", "设置", "连点", "连按", "编程", "帮助", "应用", "定时"};

BOOL CALLBACK collect_control(HWND child, LPARAM lp) {
  int id = GetDlgCtrlID(child);
  if (id > 0) reinterpret_cast<std::unordered_map<int, HWND>*>(lp)->emplace(id, child);
  return TRUE;
}

DWORD left_until(ULONGLONG end) {
  const ULONGLONG now = ms_now();
  return now >= end ? 0 : static_cast<DWORD>(end - now);
}

}  // namespace

MainWindow::MainWindow(ProgramValues& values, EnhancedInput& enhanced)
    : values_(values), enhanced_(enhanced), settings_(values.settings_path), ui_input_(enhanced),
      hangup_(*this, enhanced), clicker_(*this, ui_input_), presser_(*this, enhanced, ui_input_) {}

MainWindow::~MainWindow() = default;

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

void MainWindow::set_text(int id, std::string_view utf8) { tools::set_text(control(id), utf8); }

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
  HWND shown = pages_[static_cast<size_t>(index)]->hwnd();
  ShowWindow(shown, SW_SHOW);
  // The focus leaves a page before it is hidden: to the first control of the page shown.
  HWND focus = GetFocus();
  for (int i = 0; i < kPageCount; ++i) {
    HWND page = pages_[static_cast<size_t>(i)]->hwnd();
    if (i == index) continue;
    if (focus && (focus == page || IsChild(page, focus))) {
      HWND first = GetNextDlgTabItem(shown, nullptr, FALSE);
      SetFocus(first && IsWindowVisible(first) ? first : GetDlgItem(hwnd_, IDC_TAB));
      focus = nullptr;
    }
    ShowWindow(page, SW_HIDE);
  }
  SideBar::for_each_button([this](int id) { refresh_side_button(id); });
}

void MainWindow::keep_focus_visible() {
  HWND focus = GetFocus();
  if (!focus || !hwnd_ || (focus != hwnd_ && !IsChild(hwnd_, focus)) || IsWindowVisible(focus)) return;
  HWND tab = GetDlgItem(hwnd_, IDC_TAB);
  SetFocus(tab && IsWindowVisible(tab) ? tab : hwnd_);
}

void MainWindow::on_created() {
  initializing_ = true;
  create_pages();
  clicker_.attach(hwnd_);
  log_ = std::make_unique<EditStatusLog>(GetDlgItem(hwnd_, IDC_DEBUG), ui_);
  side_bar_.set_font(reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));

  // 1. Caption.
  SetWindowTextW(hwnd_, widen(kTitle).c_str());
  // 2. Check boxes and radio buttons drawn over the background.
  for (int id : {IDC_MODE_PROGRAM, IDC_MODE_GENERIC, IDC_TIMED_STOP, IDC_TIMED_SHUTDOWN, IDC_PLAN_ENABLE,
                 IDC_CLICK_MOUSE, IDC_CLICK_KEYBOARD, IDC_NO_WELCOME, IDC_NO_DESKTOP_KEYS, IDC_DELAY_START,
                 IDC_EXT_SHARED_RADIO, IDC_EXT_LOCAL_RADIO, IDC_GUARD_ON})
    make_transparent(control(id));
  // 3. The plan controls stand where the programming page's template puts them.
  guards_.init_pages();
  scheduler_.attach(pages_[9]->hwnd());
  // 4. Background.
  presentation_.apply_start_background();
  // 5. Tray icon.
  presentation_.set_up_tray();
  // 6. Process guard fields.
  guards_.load_settings();
  // 7. Hotkeys, and the key-presser's mode for this program run.
  hotkeys_.register_all();
  const bool press_timer_mode = settings_.on(settings::Key::LiandianMode);
  presser_.set_timer_mode(press_timer_mode);
  SendMessageW(control(IDC_PRESS_MODE), CB_SETCURSEL, press_timer_mode ? 1 : 0, 0);
  // 8. Runner settings: the key-presser's slots, the auto-clicker, input types and the
  // extension-centre view.
  presser_.load();
  clicker_.load();
  set_text(IDC_MOUSE_TYPE, settings_.text(settings::Key::MouseType));
  set_text(IDC_KEYBOARD_TYPE, settings_.text(settings::Key::KeyboardType));
  show_extension_view(pages_[8]->hwnd(), settings_.on(settings::Key::PluginView));
  // 9. First log lines.
  log_->append(texts::startup_title_line());
  log_->append(texts::startup_sync_line(values_.notice_sync));
  if (auto problem = presentation_.take_start_problem()) log_->append(*problem);
  // 10. Page set-up.
  for (auto [id, caption] : {std::pair{IDC_MODE_GENERIC, texts::kModeGeneric},
                             std::pair{IDC_MODE_PROGRAM, texts::kModeProgram}}) {
    EnableWindow(control(id), TRUE);
    set_text(id, caption);
  }
  // The page captions name the keys whatever the registration gave.
  set_text(IDC_CLICK_TITLE, texts::click_title(keys::name_of(hotkeys_.code(RunnerHotkeys::Click))));
  set_text(IDC_PRESS_TITLE, texts::press_title(keys::name_of(hotkeys_.code(RunnerHotkeys::Press))));
  ShowWindow(control(IDC_NO_DESKTOP_KEYS), SW_SHOW);
  ShowWindow(control(IDC_NO_WELCOME), SW_SHOW);
  const net::Welcome welcome = net::welcome_choice(settings_.on(settings::Key::Tt), values_.notices);
  if (welcome == net::Welcome::kSwitchedOff) {
    CheckDlgButton(pages_[3]->hwnd(), IDC_NO_WELCOME, BST_CHECKED);
  } else if (welcome == net::Welcome::kOpen) {
    net::WinInetClient web;
    welcome_.open(hwnd_, web, values_.notices.welcome_img, values_.notices.welcome_img_url, *launcher_);
  }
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
  // 12. Virtual desktops.
  desktops_.load();
  // 13. Operating system.
  log_->append(describe_os(gather_os_inputs()) + "\r\n");
  // 14.
  set_text(IDC_PRINT_VER, kTitle);
  // 15. Script list: the first script is selected and loaded.
  if (library_.list() > 0) {
    SendMessageW(control(IDC_SCRIPT_LIST), CB_SETCURSEL, 0, 0);
    library_.load(combo_item(IDC_SCRIPT_LIST, 0));
  }
  // 16. Notice blink.
  notice_.start(hwnd_, control(IDC_WELCOME_MSG), values_.notices);
  // 17. Playback order.
  SendMessageW(control(IDC_ORDER), CB_SETCURSEL, 0, 0);
  hangup_.order_changed();
  // 18. Plans.
  scheduler_.load();
  show_page(0);
  initializing_ = false;
}

INT_PTR MainWindow::on_message(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (HIWORD(wp) != BN_CLICKED) return FALSE;
      if (presentation_.on_menu(id)) return TRUE;
      if (int page = SideBar::page_of(id); page >= 0) {
        show_page(page);
        if (id == IDC_BTN_DO_STORE) extensions_.fill_local();
        return TRUE;
      }
      switch (id) {
        case IDC_BTN_TOPMOST: set_topmost(!topmost_); return TRUE;
        case IDC_BTN_MINIMIZE: ShowWindow(hwnd_, SW_MINIMIZE); return TRUE;
        case IDC_BTN_EXIT: exit_program(); return TRUE;
        case IDC_BTN_SKIN: presentation_.next_skin(); return TRUE;
        case IDC_BTN_DO_MOVIE: open_movie_page(); return TRUE;
        case IDC_BTN_DO_MUSIC: music_.open(hwnd_, values_.notices.muisc, *launcher_); return TRUE;
        case IDC_WARNING: launcher_->open(settings_.text(settings::Key::WebSite) + std::string(texts::kFixQuery)); return TRUE;
        case IDC_WELCOME_MSG: notice_.on_click(launcher()); return TRUE;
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
      if (wp == IDT_PLAN) {
        scheduler_.on_tick();
        return TRUE;
      }
      if (guards_.on_timer(wp)) return TRUE;
      if (wp == IDT_BLINK) {
        notice_.on_tick();
        return TRUE;
      }
      if (wp >= IDT_PRESS_1 && wp < IDT_PRESS_1 + KeyPresser::kSlots) {
        presser_.on_timer(static_cast<int>(wp - IDT_PRESS_1) + 1);
        return TRUE;
      }
      return FALSE;
    case AutoClicker::kTickMessage:
      clicker_.on_tick(wp);
      return TRUE;
    case Scheduler::kShowNotLoaded:
      scheduler_.show_not_loaded();
      return TRUE;
    case WM_DRAWITEM: {
      const auto& d = *reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      side_bar_.draw(d, current_page_, reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)),
                     side_button_running(static_cast<int>(d.CtlID)));
      return TRUE;
    }
    case WM_SIZE:
      if (wp == SIZE_MINIMIZED && !exiting_) presentation_.minimized();
      else presentation_.resized();
      return FALSE;
    case WM_ERASEBKGND:
      if (!presentation_.paint_background(hwnd_, reinterpret_cast<HDC>(wp))) return FALSE;
      SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, 1);
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      const auto control = reinterpret_cast<HWND>(lp);
      const auto dc = reinterpret_cast<HDC>(wp);
      // The notice label keeps its colours; every text shows the picture behind it.
      HBRUSH label = msg == WM_CTLCOLORSTATIC ? notice_.label_colours(control, dc) : nullptr;
      if (HBRUSH b = presentation_.background_brush(control, dc, label != nullptr)) return reinterpret_cast<INT_PTR>(b);
      return reinterpret_cast<INT_PTR>(label);
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && !activated_) {
        activated_ = true;
        notice_.on_first_activation();
        extensions_.fill_shared();
      }
      return FALSE;
    case WM_CLOSE:
      exit_program();
      return TRUE;
    case WM_DESTROY:
      destroying_ = true;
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
      return FALSE;
  }
}

// The side-bar buttons of the three runners show a light while their runner runs.
bool MainWindow::side_button_running(int id) {
  switch (id) {
    case IDC_BTN_DO_GUAJI: return hangup_.running();
    case IDC_BTN_DO_LIANDIAN: return clicker_.running();
    case IDC_BTN_DO_LIANAN: return presser_.running();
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

std::string MainWindow::control_text(int id) const { return tools::text_of(control(id)); }

void MainWindow::set_topmost(bool on) {
  topmost_ = on;
  SetWindowPos(hwnd_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The movie page is a third party's: the user agrees first. Only web addresses are opened.
void MainWindow::open_movie_page() {
  if (message(texts::kMovieQuestion, texts::kMovieTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (net::is_web_address(values_.notices.tj)) launcher_->open(values_.notices.tj);
}

int MainWindow::message(std::string_view text, std::string_view title, UINT flags, bool drop_topmost) {
  if (drop_topmost) set_topmost(false);
  return MessageBoxW(hwnd_, widen(text).c_str(), widen(title).c_str(), flags | MB_TASKMODAL);
}

bool MainWindow::save_setting(settings::Key key, std::string_view value, int slot, Report report) {
  if (settings_.write(key, value, slot)) return true;
  report_write_failure(report);
  return false;
}

bool MainWindow::erase_setting(settings::Key key, int slot, Report report) {
  if (settings_.remove(key, slot)) return true;
  report_write_failure(report);
  return false;
}

void MainWindow::report_write_failure(Report report) {
  const std::string file = narrow(settings_.path().wstring());
  if (report == Report::Log) log_->append(texts::settings_write_failed_line(file));
  else message(texts::settings_write_failed(file), texts::kCannotSaveTitle, MB_ICONWARNING);
}

std::optional<std::array<std::string, 4>> MainWindow::desktop_captions() const {
  if (!desktops_.available()) return std::nullopt;
  return desktops_.captions();
}

void MainWindow::switch_desktop(int desktop) { desktops_.switch_to(desktop); }

tools::Shell MainWindow::tools_shell() {
  return {hwnd_, [this](std::string_view line) { log_->append(line); }, [this] { set_topmost(false); }};
}

void MainWindow::open_recorder() {
  if (exiting_) return;
  record::open_recorder({hwnd_, [this] { set_topmost(false); },
                         [this] { return hotkeys_.name(RunnerHotkeys::Hangup); },
                         [this] { action_list_.clear(); },
                         [this](std::vector<script::Row> rows) { action_list_.append(std::move(rows)); }});
}

void MainWindow::exit_program() {
  if (exiting_) return;
  exiting_ = true;
  editor_.close_dialogs();
  scheduler_.close_dialog();
  cloud_.close();  // its first store's workers stop with it
  tools::close_mouse_move_dialogs();  // they hand their rows to the editor
  record::close_recorder();  // its hooks and poller end before the runners are waited for
  // 1. No new work: the hotkeys go, the repeaters' ticks, timers and workers stop (the clicker's
  // ticker before anything its ticks use), and every toggle refuses from here on.
  hotkeys_.release_all();
  notice_.stop();
  welcome_.close();
  music_.close();
  clicker_.stop_for_exit();
  presser_.stop_for_exit();
  guards_.stop_for_exit();
  extensions_.stop_for_exit();
  // 2. Stop all: cooperative; what the runs hold down is released.
  hangup_.stop_all();
  // 3. The tray icon.
  tray_.remove();
  // Every window the desktops hid is shown again before anything can end the process early.
  desktops_.restore();
  // 4. The threads, each given what is left of one bound. A thread that does not end in time is
  // abandoned: it may hold a lock the rest of the exit needs, so the process ends at once.
  const ULONGLONG end = ms_now() + kExitWaitMs;
  bool ended = hangup_.finish(left_until(end));
  ended = presser_.finish(left_until(end)) && ended;
  ended = clicker_.finish(left_until(end)) && ended;
  ended = library_.finish(left_until(end)) && ended;
  ended = extensions_.finish(left_until(end)) && ended;
  ended = cloud_.finish(left_until(end)) && ended;
  if (!ended) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exit_code()));
  // 5. The end of the message loop.
  if (!destroying_) {
    destroying_ = true;
    DestroyWindow(hwnd_);
  }
  PostQuitMessage(exit_code());
}

}  // namespace sk
