/*
 * Runs the program's main window, a dialog with its own window class whose pages are made when
 * first needed. create() registers the class and makes the dialog; WM_INITDIALOG leads to
 * on_created(), which fills the window and starts the features in a fixed order. control() makes a
 * missing page at once, while when_made() queues work until the page exists; both rest on
 * page_of_, pages_, controls_ and fills_. Afterwards on_message() routes clicks, drawing and
 * timers to the features, and exit_program() closes, stops and waits for them, once.
 */
#include "app/main_window_win.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

#include "app/features_win.h"
#include "app/os_info.h"
#include "app/pages_win.h"
#include "app/shell_texts.h"
#include "input/enhanced_win.h"
#include "input/keys.h"
#include "net/web_client_win.h"
#include "support/message_pump_win.h"
#include "support/startup_trace_win.h"
#include "support/test_seams_win.h"
#include "support/wide_win.h"
#include "ui/controls.h"
#include "ui/dialog_template.h"
#include "ui/dialog_win.h"
#include "ui/status_log_win.h"
#include "ui/transparent_win.h"

namespace sk {
namespace {

// The position is the page index used by the tabs, pages_ and fills_, so the order must match
// page_template() and make_page(). An entry left out would be a null pointer.
constexpr const char* kPageTitles[MainWindow::kPageCount] = {
    "挂机", "进程", "预留", "设置", "连点", "连按", "编程", "帮助", "应用", "定时"};

// Check boxes and radio buttons that show the picture behind them.
constexpr int kTransparentIds[] = {IDC_MODE_PROGRAM,   IDC_MODE_GENERIC,     IDC_TIMED_STOP,     IDC_TIMED_SHUTDOWN,
                                   IDC_PLAN_ENABLE,    IDC_CLICK_MOUSE,      IDC_CLICK_KEYBOARD, IDC_NO_WELCOME,
                                   IDC_NO_DESKTOP_KEYS, IDC_DELAY_START,     IDC_JITTER_ON,      IDC_TIMEOUT_STOPS,
                                   IDC_EXT_SHARED_RADIO, IDC_EXT_LOCAL_RADIO, IDC_GUARD_ON};

// Used for the main window and for each page. emplace keeps the first control found under an id,
// and ids of zero or less are skipped because they single out no control.
BOOL CALLBACK collect_control(HWND child, LPARAM lp) {
  int id = GetDlgCtrlID(child);
  if (id > 0) reinterpret_cast<std::unordered_map<int, HWND>*>(lp)->emplace(id, child);
  return TRUE;
}

// Tests before subtracting, since the unsigned difference would wrap once the time is past. With
// end 10000 and now 8500 it gives 1500; at 10000 or later it gives 0.
DWORD left_until(ULONGLONG end) {
  const ULONGLONG now = ms_now();
  return now >= end ? 0 : static_cast<DWORD>(end - now);
}

}  // namespace

// The features are built before there is a window, so whatever needs a control has to wait for
// attach() or start().
MainWindow::MainWindow(ProgramValues& values, EnhancedInput& enhanced)
    : values_(values), enhanced_(enhanced), settings_(values.settings_path),
      features_(std::make_unique<Features>(*this, values, enhanced)) {}

// Defined here, where Features and Page are complete types, as their unique_ptr members need for
// deletion.
MainWindow::~MainWindow() = default;

bool MainWindow::create() {
  WNDCLASSEXW wc{sizeof wc};
  wc.style = CS_DBLCLKS;
  // A window made from a dialog template under its own class needs the dialog manager's procedure
  // and its DLGWINDOWEXTRA bytes; DWLP_USER and DWLP_MSGRESULT live in those bytes.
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
  startup_trace::mark("window class");
  // WM_INITDIALOG arrives inside this call, so all of on_created() has run by the time it returns,
  // and the window is shown already filled.
  hwnd_ = CreateDialogParamW(wc.hInstance, MAKEINTRESOURCEW(IDD_MAIN), nullptr,
                             &MainWindow::dialog_proc, reinterpret_cast<LPARAM>(this));
  if (!hwnd_) return false;
  startup_trace::mark("creation sequence");
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  startup_trace::mark("window shown");
  return true;
}

INT_PTR CALLBACK MainWindow::dialog_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    auto* self = reinterpret_cast<MainWindow*>(lp);
    // Set here because CreateDialogParamW has not returned yet, and on_created() already works
    // with hwnd_.
    self->hwnd_ = hwnd;
    self->on_created();
    // FALSE tells the dialog manager not to set the default focus itself.
    return FALSE;
  }
  // Null for messages that come before WM_INITDIALOG, such as WM_SETFONT; they get the default
  // handling.
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  return self ? self->on_message(msg, wp, lp) : FALSE;
}

// Sets up the tabs and the id-to-page map, then makes page 0 alone. The map must be complete
// before anything calls control() or when_made(), which would otherwise take a page's control for
// one of the main window's.
void MainWindow::create_pages() {
  HWND tab = GetDlgItem(hwnd_, IDC_TAB);
  for (int i = 0; i < kPageCount; ++i) {
    std::wstring t = widen(kPageTitles[i]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = t.data();
    SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  // Which page holds which control, from the templates: no page needs to exist for that.
  const HMODULE module = GetModuleHandleW(nullptr);
  for (int i = 0; i < kPageCount; ++i) {
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(page_template(i)), MAKEINTRESOURCEW(5));  // RT_DIALOG
    const void* bytes = res ? LockResource(LoadResource(module, res)) : nullptr;
    // A page whose template cannot be read adds no ids, so page_of() gives -1 for its controls.
    if (!bytes) continue;
    const auto ids = ui::dialog_control_ids({static_cast<const std::byte*>(bytes), SizeofResource(module, res)});
    for (int id : ids.value_or(std::vector<int>{}))
      if (id > 0) page_of_.emplace(id, i);
  }
  // The main window's own controls.
  EnumChildWindows(hwnd_, &collect_control, reinterpret_cast<LPARAM>(&controls_));
  // Comes after the enumeration above, which visits all descendants and would otherwise collect
  // this page's controls as well.
  make_page_now(0);
}

int MainWindow::page_of(int control_id) const {
  auto it = page_of_.find(control_id);
  return it == page_of_.end() ? -1 : it->second;
}

// Returns the page, making it on first use. It is const so that control() can be, and the
// const_cast is needed because building a page changes the window.
Page* MainWindow::make_page_now(int index) const {
  auto& page = pages_[static_cast<size_t>(index)];
  if (page) return page.get();
  // A window belongs to the thread that makes it, so other threads get null here instead of a page
  // whose messages they would have to serve.
  if (!ui_.on_ui_thread() || !hwnd_) return nullptr;
  auto* self = const_cast<MainWindow*>(this);
  // Made and filled as the creation sequence made it: nothing set here is the user's change.
  ++filling_;
  // The page is stored before its window is made. A control() call that arrives during creation
  // then finds the page present and returns null, instead of starting to make it again.
  page = make_page(index, *self, *features_);
  HWND made = page->create(hwnd_);
  // The counter still has to come down on this path. The page object stays in pages_, so no second
  // attempt is made.
  if (!made) {
    --filling_;
    return page.get();
  }
  layout_page(made);
  std::unordered_map<int, HWND> found;
  EnumChildWindows(made, &collect_control, reinterpret_cast<LPARAM>(&found));
  // Check boxes and radio buttons drawn over the background.
  for (const auto& [id, control] : found)
    if (std::find(std::begin(kTransparentIds), std::end(kTransparentIds), id) != std::end(kTransparentIds))
      make_transparent(control);
  // Must precede the fills, which look up their controls here. merge leaves an id that is already
  // in the map with its old handle.
  controls_.merge(found);
  startup_trace::mark(kPageTitles[index]);
  // What the features keep for this page; a fill may queue more or make another page.
  for (size_t i = 0; i < fills_[static_cast<size_t>(index)].size(); ++i) {
    auto fill = std::move(fills_[static_cast<size_t>(index)][i]);
    fill();
  }
  fills_[static_cast<size_t>(index)].clear();
  // A counter rather than a flag, because a fill may make another page, and the inner call must
  // not end the outer one's filling.
  --filling_;
  return page.get();
}

HWND MainWindow::made_control(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

// Looks up a control and makes its page if that is still missing, so a plain lookup can create
// windows and run queued fills. Null means an id that was not found, a page that lacks it, or a
// page that cannot be made now.
HWND MainWindow::control(int id) const {
  if (HWND made = made_control(id)) return made;
  const int page = page_of(id);
  if (page < 0 || pages_[static_cast<size_t>(page)]) return nullptr;
  make_page_now(page);
  return made_control(id);
}

// Runs the fill at once for a control of the main window, an unknown id or a page already there;
// otherwise it waits in the page's queue. Captures must therefore stay valid until the page is
// made, which may be much later or not at all.
void MainWindow::when_made(int control_id, std::function<void()> fill) {
  const int page = page_of(control_id);
  if (page < 0 || pages_[static_cast<size_t>(page)]) {
    fill();
    return;
  }
  fills_[static_cast<size_t>(page)].push_back(std::move(fill));
}

void MainWindow::layout_page(HWND page) const {
  HWND tab = GetDlgItem(hwnd_, IDC_TAB);
  RECT r;
  GetWindowRect(tab, &r);
  // The tab's rectangle is in screen coordinates, while SetWindowPos wants a child's position in
  // the parent's client coordinates.
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
  // FALSE turns the tab control's outer rectangle into the area below its captions, where the page
  // goes.
  TabCtrl_AdjustRect(tab, FALSE, &r);
  SetWindowPos(page, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
}

// Skips pages not made yet; make_page_now() lays those out when their time comes.
void MainWindow::layout_pages() {
  for (auto& p : pages_)
    if (p && p->hwnd()) layout_page(p->hwnd());
}

// Shows the new page before hiding the others, so that the focus has a visible control to go to.
// Setting the tab by message sends no TCN_SELCHANGE, so this does not call itself again.
void MainWindow::show_page(int index) {
  if (index < 0 || index >= kPageCount) return;
  Page* made = make_page_now(index);
  if (!made) return;
  current_page_ = index;
  TabCtrl_SetCurSel(GetDlgItem(hwnd_, IDC_TAB), index);
  HWND shown = made->hwnd();
  ShowWindow(shown, SW_SHOW);
  // The focus leaves a page before it is hidden: to the first control of the page shown.
  HWND focus = GetFocus();
  for (int i = 0; i < kPageCount; ++i) {
    if (i == index || !pages_[static_cast<size_t>(i)]) continue;
    HWND page = pages_[static_cast<size_t>(i)]->hwnd();
    if (focus && (focus == page || IsChild(page, focus))) {
      HWND first = GetNextDlgTabItem(shown, nullptr, FALSE);
      // A page without a visible tab stop gives the focus to the tab control instead.
      SetFocus(first && IsWindowVisible(first) ? first : GetDlgItem(hwnd_, IDC_TAB));
      focus = nullptr;
    }
    ShowWindow(page, SW_HIDE);
  }
  // Runs after current_page_ has changed, because the buttons are drawn according to it.
  SideBar::for_each_button([this](int id) { refresh_side_button(id); });
}

// Acts when the focus is on the main window or inside it but not visible, where keystrokes would
// go to something the user cannot see. The tab control takes it, or the window itself if the tab
// is hidden too.
void MainWindow::keep_focus_visible() {
  HWND focus = GetFocus();
  if (!focus || !hwnd_ || (focus != hwnd_ && !IsChild(hwnd_, focus)) || IsWindowVisible(focus)) return;
  HWND tab = GetDlgItem(hwnd_, IDC_TAB);
  SetFocus(tab && IsWindowVisible(tab) ? tab : hwnd_);
}

// Starts the features whose row names this step, in table order; rows with the same step depend on
// that order.
void MainWindow::start_features(int step) {
  for (const Features::Row& row : features_->table())
    if (static_cast<int>(row.start) == step) row.feature.start();
}

void MainWindow::on_created() {
  startup_trace::mark("main window made");
  // Stays set until page 0 is shown, so that handlers such as KeyPresser::key_changed do not save
  // the values loaded here as the user's changes.
  initializing_ = true;
  Features& f = *features_;
  create_pages();
  startup_trace::mark("pages created");
  // Made before the features are attached and started, so they have a log to write to.
  log_ = std::make_unique<EditStatusLog>(GetDlgItem(hwnd_, IDC_DEBUG), ui_);
  f.side_bar.set_font(reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
  for (const Features::Row& row : f.table()) row.feature.attach();

  startup_trace::mark("features attached");
  // 1. Caption.
  SetWindowTextW(hwnd_, widen(kTitle).c_str());
  // 2. Check boxes and radio buttons drawn over the background: as each page is made.
  startup_trace::mark("caption, transparent controls");
  // 3.-4. Background.
  f.presentation.apply_start_background();
  startup_trace::mark("background");
  // 5. Tray icon.
  f.presentation.set_up_tray();
  startup_trace::mark("tray icon");
  // 6. Process guard fields. 7. Hotkeys, and the key-presser's mode for this program run. 8. Runner
  // settings: the key-presser's slots, the auto-clicker; input types and the extension-centre view.
  for (int step = static_cast<int>(Step::Guards); step <= static_cast<int>(Step::Runners); ++step) start_features(step);
  // Reads the settings when the page is made, not now, so it shows whatever is stored by then.
  when_made(IDC_MOUSE_TYPE, [this] {
    set_text(IDC_MOUSE_TYPE, settings_.text(settings::Key::MouseType));
    set_text(IDC_KEYBOARD_TYPE, settings_.text(settings::Key::KeyboardType));
  });
  when_made(IDC_EXT_SHARED_LIST, [this] {
    show_extension_view(GetParent(control(IDC_EXT_SHARED_LIST)), settings_.on(settings::Key::ExtensionView));
  });
  startup_trace::mark("guards, hotkeys, runner settings");
  // 9. First log lines.
  log_->append(texts::startup_title_line());
  log_->append(texts::startup_sync_line(values_.notice_sync));
  if (auto problem = f.presentation.take_start_problem()) log_->append(*problem);
  // 10. Page set-up.
  for (auto [id, caption] : {std::pair{IDC_MODE_GENERIC, texts::kModeGeneric},
                             std::pair{IDC_MODE_PROGRAM, texts::kModeProgram}}) {
    // control() makes the page at once if need be, unlike the when_made() calls around it.
    EnableWindow(control(id), TRUE);
    set_text(id, caption);
  }
  // The page captions name the keys whatever the registration gave.
  when_made(IDC_CLICK_TITLE, [this, name = keys::name_of(f.hotkeys.code(RunnerHotkeys::Click))] {
    set_text(IDC_CLICK_TITLE, texts::click_title(name));
  });
  when_made(IDC_PRESS_TITLE, [this, name = keys::name_of(f.hotkeys.code(RunnerHotkeys::Press))] {
    set_text(IDC_PRESS_TITLE, texts::press_title(name));
  });
  // Decided once here and copied into the fill below, so the check box matches what start-up did
  // even if its page is made later.
  const net::Welcome welcome = net::welcome_choice(settings_.on(settings::Key::WelcomeOff), values_.notices);
  when_made(IDC_NO_WELCOME, [this, welcome, keys_off = settings_.on(settings::Key::DesktopKeysOff)] {
    ShowWindow(control(IDC_NO_DESKTOP_KEYS), SW_SHOW);
    ShowWindow(control(IDC_NO_WELCOME), SW_SHOW);
    HWND page = GetParent(control(IDC_NO_WELCOME));
    if (welcome == net::Welcome::kSwitchedOff) CheckDlgButton(page, IDC_NO_WELCOME, BST_CHECKED);
    CheckDlgButton(page, IDC_NO_DESKTOP_KEYS, keys_off ? BST_CHECKED : BST_UNCHECKED);
  });
  if (welcome == net::Welcome::kOpen) {
    net::WinInetClient web;
    f.welcome.open(hwnd_, web, values_.notices.welcome_img, values_.notices.welcome_img_url, *f.launcher);
  }
  startup_trace::mark("first log lines, page set-up");
  // 11. Enhanced input component.
  if (!enhanced_.load(values_.temp_dir).empty()) {
    log_->append(texts::kModuleLoaded);
  } else {
    set_text(IDC_WARNING, texts::kWarningLabel);
    ShowWindow(control(IDC_WARNING), SW_SHOW);
    log_->append(texts::kModuleFailed);
  }
  startup_trace::mark("enhanced component loaded");
  // 12. Virtual desktops.
  start_features(static_cast<int>(Step::Desktops));
  startup_trace::mark("virtual desktops");
  // 13. Operating system.
  log_->append(describe_os(gather_os_inputs()) + "\r\n");
  // 14.
  set_text(IDC_PRINT_VER, kTitle);
  startup_trace::mark("operating system");
  // 15. Script list: the first script is selected and loaded. 16. Notice blink. 17. Playback order.
  // 18. Plans.
  for (int step = static_cast<int>(Step::Scripts); step <= static_cast<int>(Step::Plans); ++step) start_features(step);
  startup_trace::mark("scripts, notice, order, plans");
  // Comes last, when the features are started, so the side buttons are drawn with their final
  // state.
  show_page(0);
  initializing_ = false;
}

INT_PTR MainWindow::on_message(UINT msg, WPARAM wp, LPARAM lp) {
  Features& f = *features_;
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      // Menu commands carry 0 here, the same value as BN_CLICKED, so they pass this test too.
      // Other notifications, such as those of edit boxes, stop here.
      if (HIWORD(wp) != BN_CLICKED) return FALSE;
      if (f.presentation.on_menu(id)) return TRUE;
      // Asked before the switch, so a button that stands for a page needs no case of its own. A
      // negative answer means the id is no page button.
      if (int page = SideBar::page_of(id); page >= 0) {
        show_page(page);
        if (id == IDC_BTN_DO_STORE) f.extensions.fill_local();
        return TRUE;
      }
      switch (id) {
        case IDC_BTN_TOPMOST: set_topmost(!topmost_); return TRUE;
        case IDC_BTN_MINIMIZE: ShowWindow(hwnd_, SW_MINIMIZE); return TRUE;
        case IDC_BTN_EXIT: exit_asked(); return TRUE;
        case IDC_BTN_SKIN: f.presentation.next_skin(); return TRUE;
        case IDC_BTN_DO_MOVIE: open_movie_page(); return TRUE;
        case IDC_BTN_DO_MUSIC: f.music.open(hwnd_, values_.notices.muisc, *f.launcher); return TRUE;
        case IDC_WARNING: f.launcher->open(settings_.text(settings::Key::WebSite) + std::string(texts::kFixQuery)); return TRUE;
        case IDC_WELCOME_MSG: f.notice.on_click(*f.launcher); return TRUE;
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
    case WM_DRAWITEM: {
      const auto& d = *reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      f.side_bar.draw(d, current_page_, reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)),
                      side_button_running(static_cast<int>(d.CtlID)));
      return TRUE;
    }
    case WM_SIZE:
      // Minimizing is not passed on during the exit, when the tray icon may already be gone; such
      // a size change counts as a plain resize.
      if (wp == SIZE_MINIMIZED && !exiting_) f.presentation.minimized();
      else f.presentation.resized();
      return FALSE;
    case WM_ERASEBKGND:
      if (!f.presentation.paint_background(hwnd_, reinterpret_cast<HDC>(wp))) return FALSE;
      if (!first_paint_marked_ && IsWindowVisible(hwnd_)) {
        first_paint_marked_ = true;
        startup_trace::mark("background painted");
      }
      // A dialog procedure's return value only says whether the message was handled. The answer
      // itself, here that the background is erased, goes through DWLP_MSGRESULT.
      SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, 1);
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      const auto control = reinterpret_cast<HWND>(lp);
      const auto dc = reinterpret_cast<HDC>(wp);
      // The notice label keeps its colours; every text shows the picture behind it.
      HBRUSH label = msg == WM_CTLCOLORSTATIC ? f.notice.label_colours(control, dc) : nullptr;
      // The WM_CTLCOLOR messages are an exception among dialog messages: the brush is returned
      // directly. Without a background brush the label's own is used, and null means the default
      // colours.
      if (HBRUSH b = f.presentation.background_brush(control, dc, label != nullptr)) return reinterpret_cast<INT_PTR>(b);
      return reinterpret_cast<INT_PTR>(label);
    }
    case WM_ACTIVATE:
      // Happens once. The first activation comes with ShowWindow in create(), after on_created()
      // has started the features.
      if (LOWORD(wp) != WA_INACTIVE && !activated_) {
        activated_ = true;
        f.notice.on_first_activation();
        f.extensions.fill_shared();
      }
      return FALSE;
    case WM_CLOSE:
      exit_asked();
      return TRUE;
    case WM_DESTROY:
      // Set first, so that exit_program() does not destroy a window already being destroyed. When
      // exit_program() itself caused this message, its exiting_ test returns at once.
      destroying_ = true;
      exit_program();
      return TRUE;
    case WM_DPICHANGED: {
      // The system suggests this rectangle for the new scale; the pages follow because their place
      // is worked out from the tab control.
      auto* r = reinterpret_cast<RECT*>(lp);
      SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      layout_pages();
      return TRUE;
    }
    default:
      static const UINT make_control = test_seams_enabled() ? RegisterWindowMessageW(kMakeControlMessage) : 0;
      // make_control is 0 without the test switch, and the first test keeps that from matching
      // message 0. It must stand before the features' turn, since registered messages lie above
      // WM_APP and would be offered to them.
      if (make_control && msg == make_control) {
        SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, control(static_cast<int>(wp)) ? 1 : 0);
        return TRUE;
      }
      // The features' timers and their own messages.
      if (msg == WM_TIMER || msg >= WM_APP) {
        // The first feature that returns true ends the search, so each must claim no ids but its
        // own.
        for (const Features::Row& row : f.table())
          if (row.feature.on_main_message(msg, wp, lp)) return TRUE;
      }
      return FALSE;
  }
}

// The side-bar buttons of the three runners show a light while their runner runs.
bool MainWindow::side_button_running(int id) {
  switch (id) {
    case IDC_BTN_DO_GUAJI: return features_->hangup.running();
    case IDC_BTN_DO_LIANDIAN: return features_->clicker.running();
    case IDC_BTN_DO_LIANAN: return features_->presser.running();
    default: return false;
  }
}

void MainWindow::set_topmost(bool on) {
  topmost_ = on;
  SetWindowPos(hwnd_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The movie page is a third party's: the user agrees first. Only web addresses are opened.
void MainWindow::open_movie_page() {
  if (message(texts::kMovieQuestion, texts::kMovieTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (net::is_web_address(values_.notices.tj)) features_->launcher->open(values_.notices.tj);
}

// Blocks until the box is closed, while messages keep being served, so other handlers can run
// before it returns. Topmost dropped for the box is not restored afterwards.
int MainWindow::message(std::string_view text, std::string_view title, UINT flags, bool drop_topmost) {
  if (drop_topmost) set_topmost(false);
  return MessageBoxW(hwnd_, widen(text).c_str(), widen(title).c_str(), flags | MB_TASKMODAL);
}

// Returns whether the value was stored, so a caller can hold back its own success message, as
// KeyPresser::mode_changed does.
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

// The exit the user can still refuse: the editor is asked about its rows first. WM_DESTROY skips
// this question because the window is already going.
void MainWindow::exit_asked() {
  if (exiting_ || !features_->editor.may_drop_rows()) return;
  exit_program();
}

void MainWindow::exit_program() {
  if (exiting_) return;
  // Set before anything is stopped. Closing windows and waiting can serve messages, and these must
  // find the exit under way; KeyPresser::toggle, for one, then does nothing.
  exiting_ = true;
  startup_trace::write_out();
  const auto table = features_->table();
  // 1. No new work: the windows that hand work on close, the hotkeys go, the repeaters' ticks, timers
  // and workers stop, and every toggle refuses from here on. 2. Stop all: cooperative; what the runs
  // hold down is released. Every window the desktops hid is shown again before anything can end the
  // process early.
  for (const Features::Row& row : table) row.feature.close_windows();
  // A second pass, so every feature's windows are closed before the first one stops and none can
  // hand over work after that.
  for (const Features::Row& row : table) row.feature.stop_for_exit();
  // 3. The tray icon.
  features_->tray.remove();
  // 4. The threads, each given what is left of one bound. A thread that does not end in time is
  // abandoned: it may hold a lock the rest of the exit needs, so the process ends at once.
  const ULONGLONG end = ms_now() + kExitWaitMs;
  bool ended = true;
  // finish() stands to the left of &&, so it is called even after an earlier one has failed. The
  // bound is shared: if the first takes 300 ms, the next has 300 ms less, and once it is used up
  // the rest get 0.
  for (const Features::Row& row : table) ended = row.feature.finish(left_until(end)) && ended;
  if (!ended) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exit_code()));
  // 5. The end of the message loop.
  if (!destroying_) {
    // Marks the window as going before the call, which sends WM_DESTROY back into on_message().
    destroying_ = true;
    DestroyWindow(hwnd_);
  }
  PostQuitMessage(exit_code());
}

}  // namespace sk
