/*
 * Runs the modal window for two remote script stores: listing, downloading, uploading and
 * deleting. Messages go from proc through on_message to on_command or on_notify, which call
 * refresh, download, upload or remove. Those build the request on the UI thread and give start a
 * closure that does the network call on a worker. The worker's answer is a second closure,
 * deferred back to the UI thread, where list_done, download_done or change_done touch controls and
 * files. The worker closures read none of dialog_, opening_, loading_, changing_ or jobs_, so
 * these need no lock.
 */
#include "app/cloud_scripts_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ui/address_box_win.h"
#include "ui/controls.h"
#include "ui/loading_ring_win.h"
#include "ui/report_list_win.h"
#include "editor/quick_edit.h"
#include "editor/texts.h"
#include "net/exchange.h"
#include "net/service.h"
#include "net/web_client_win.h"
#include "script/local_time_win.h"
#include "support/dynapi_win.h"
#include "support/ini.h"
#include "support/wide_win.h"
#include "ui/dialog_win.h"

namespace sk {
namespace {

namespace et = net::exchange_texts;

// These tables are indexed by Store: entry 0 belongs to kFirst and entry 1 to kSecond, so their
// order must follow the enum's values.
constexpr int kLists[] = {IDC_CLOUD_LIST_1, IDC_CLOUD_LIST_2};
constexpr int kLabels[] = {IDC_CLOUD_LABEL_1, IDC_CLOUD_LABEL_2};
constexpr int kLoading[] = {IDC_CLOUD_LOADING_1, IDC_CLOUD_LOADING_2};
constexpr int kHints[] = {IDC_CLOUD_HINT_1, IDC_CLOUD_HINT_2};
constexpr int kRefresh[] = {IDC_CLOUD_REFRESH_1, IDC_CLOUD_REFRESH_2};
constexpr int kUpload[] = {IDC_CLOUD_UPLOAD_1, IDC_CLOUD_UPLOAD_2};
constexpr COLORREF kLoadingColour[] = {RGB(31, 78, 121), RGB(199, 29, 35)};

// Converts UTC seconds with the system's time-zone rules; nothing past what FILETIME holds.
std::optional<DateTime> utc_to_local(int64_t seconds) {
  constexpr int64_t kFrom1601 = 11644473600;  // seconds from 1601-01-01 to 1970-01-01
  constexpr int64_t kLast = 253402300799;     // 9999-12-31 23:59:59
  // Checked before the arithmetic below, so neither the sum nor the product can overflow 64 bits.
  if (seconds < 0 || seconds > kLast) return std::nullopt;
  ULARGE_INTEGER ticks;
  // FILETIME counts 100 ns steps from 1601, ten million to a second; 0 seconds therefore becomes
  // 116444736000000000.
  ticks.QuadPart = static_cast<ULONGLONG>(seconds + kFrom1601) * 10000000ULL;
  const FILETIME ft{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME utc, local;
  // The null zone means the one the system currently uses. A failure of either conversion gives
  // nothing rather than a half-filled time.
  if (!FileTimeToSystemTime(&ft, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return std::nullopt;
  return DateTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

// The size passed in counts characters including the terminator. On failure the name is empty, and
// user_name hands that on to net::exchange_user_name as it is.
std::string account_name() {
  wchar_t name[257] = {};
  DWORD size = 257;
  return GetUserNameW(name, &size) ? narrow(name) : std::string();
}

// Binary mode keeps line ends and control bytes as they are on disk. An empty file gives an empty
// string, which differs from nothing, the answer for a file that can't be opened.
std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The file-open dialog with the script filter; nothing when cancelled. comdlg32 is loaded here, not
// at start: loading it brings in the print spooler and, under Wine, its whole library stack (4 MiB).
std::optional<std::filesystem::path> pick_script(HWND owner) {
  using Open = BOOL(WINAPI*)(OPENFILENAMEW*);
  // When the library or function can't be loaded, the caller sees the same result as a cancelled
  // dialog.
  const auto open = dynapi::load<Open>(L"comdlg32.dll", "GetOpenFileNameW");
  if (!open) return std::nullopt;
  // The filter is a pair of strings, label then pattern, each ended by a null, with one more null
  // to end the list. The embedded nulls are why it is built as a wstring and not as one literal
  // text.
  const std::wstring filter =
      widen(et::kFilterName) + L'\0' + widen(et::kFilterPattern) + L'\0' + L'\0';
  // Zeroed because the dialog reads this buffer too: a leading null means no file name is
  // proposed.
  wchar_t file[MAX_PATH * 4] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = file;
  ofn.nMaxFile = static_cast<DWORD>(std::size(file));
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!open(&ofn)) return std::nullopt;
  return std::filesystem::path(file);
}


}  // namespace

// Worker closures hold this object's address, so the workers are stopped and waited for before the
// members go.
CloudScripts::~CloudScripts() {
  close_windows();
  finish(2000);
}

// DialogBoxParamW runs its own message loop, so this call lasts as long as the window. The dialog_
// test keeps a message served in that loop from opening a second one.
void CloudScripts::open() {
  if (dialog_ || window_.exiting()) return;
  window_.set_topmost(false);
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CLOUD), window_.hwnd(), &CloudScripts::proc,
                  reinterpret_cast<LPARAM>(this));
  dialog_ = nullptr;
  // Drops the jobs that have ended; second-store workers still running stay in jobs_ and finish
  // without the window.
  reap();
}

// Does nothing when no window is open, so the destructor may call it after the exit already has.
void CloudScripts::close_windows() {
  if (!dialog_) return;
  stop_first_store();
  DestroyWindow(dialog_);
  dialog_ = nullptr;
}

bool CloudScripts::finish(DWORD timeout_ms) {
  // Every stop is requested before the first wait, so the workers wind down side by side instead
  // of one after another.
  for (Job& job : jobs_) job.stop.request_stop();
  const bool ended = wait_each(jobs_, timeout_ms, [](Job& job) -> Worker& { return *job.worker; });
  reap();
  return ended;
}

// Only asks: it does not wait, and the jobs stay in jobs_ until a later reap finds their workers
// ended.
void CloudScripts::stop_first_store() {
  for (Job& job : jobs_)
    if (job.store == kFirst) job.stop.request_stop();
}

// A job must stay in jobs_ while its worker runs, since the entry owns both the worker and the
// stop source that finish needs to reach it.
void CloudScripts::reap() {
  std::erase_if(jobs_, [](const Job& job) { return !job.worker->running(); });
}

INT_PTR CALLBACK CloudScripts::proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    // The object's address arrives as the lParam given to DialogBoxParamW and is kept in the
    // dialog, where later messages find it. Messages sent before WM_INITDIALOG find null there and
    // get the default handling.
    SetWindowLongPtrW(dialog, DWLP_USER, lp);
    auto* self = reinterpret_cast<CloudScripts*>(lp);
    self->dialog_ = dialog;
    self->init();
    return TRUE;
  }
  auto* self = reinterpret_cast<CloudScripts*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Once WM_DESTROY has cleared dialog_, the comparison fails and the window's last messages no
  // longer reach the object.
  return self && self->dialog_ == dialog ? self->on_message(msg, wp, lp) : FALSE;
}

void CloudScripts::init() {
  // From here window_of rejects results that belong to an earlier opening, such as a second-store
  // list that comes late.
  ++opening_;
  // Starts from zero because jobs of an earlier opening never lower the count: start skips their
  // -1 when window_of fails, and stopped jobs hand nothing over.
  loading_[0] = loading_[1] = 0;
  ui::set_text(dialog_, et::kWindowTitle);
  HWND tab = item(IDC_CLOUD_TAB);
  for (std::string_view title : {et::kFirstTab, et::kSecondTab}) {
    std::wstring t = widen(title);
    TCITEMW entry{};
    entry.mask = TCIF_TEXT;
    entry.pszText = t.data();
    // Inserting at the current count appends, so the tabs get indexes 0 and 1, the values of
    // kFirst and kSecond that show_tab and current rely on.
    SendMessageW(tab, TCM_INSERTITEMW, SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&entry));
  }
  using net::kColumns;
  // The column order is fixed by other code: list_done fills the cells in this order, download
  // reads cells 1 and 2, and remove reads 2, 3 and 5. Cell 5 exists only in the second list.
  add_columns(item(IDC_CLOUD_LIST_1), {{kColumns[0], 40}, {kColumns[1], 150}, {kColumns[2], 150}, {kColumns[3], 90},
                                       {kColumns[4], 130}});
  add_columns(item(IDC_CLOUD_LIST_2), {{kColumns[0], 40}, {kColumns[1], 130}, {kColumns[2], 120}, {kColumns[3], 80},
                                       {kColumns[4], 130}, {kColumns[5], 60}});
  for (int s : {kFirst, kSecond}) {
    ui::set_text(item(kLabels[s]), et::kLabelStart);
    ui::set_text(item(kHints[s]), et::kHint);
    ui::set_text(item(kRefresh[s]), et::kRefresh);
    ui::set_text(item(kUpload[s]), et::kUpload);
  }
  // The link control makes clickable only the text inside an anchor element.
  ui::set_text(item(IDC_CLOUD_LINK), "<a>" + std::string(et::kRulesLink) + "</a>");
  EnableWindow(item(kUpload[kSecond]), !changing_);  // one from an earlier opening may still run
  // Any saved value other than 1 opens the first tab.
  show_tab(window_.settings().number(settings::Key::CloudEngine) == 1 ? kSecond : kFirst);
}

// Any index but 1 counts as the first store, including the -1 the control gives when no tab is
// selected.
CloudScripts::Store CloudScripts::current() const {
  return TabCtrl_GetCurSel(item(IDC_CLOUD_TAB)) == 1 ? kSecond : kFirst;
}

void CloudScripts::show_tab(Store store) {
  // Selecting a tab by message sends no TCN_SELCHANGE, so on_notify can call this without being
  // entered again.
  TabCtrl_SetCurSel(item(IDC_CLOUD_TAB), store);
  for (int s : {kFirst, kSecond}) {
    const int show = s == store ? SW_SHOW : SW_HIDE;
    for (const int* ids : {kLists, kLabels, kHints, kRefresh, kUpload}) ShowWindow(item(ids[s]), show);
    // The loading picture needs both its tab in front and a job counted in loading_, so switching
    // back to a store that is still loading shows it again.
    ShowWindow(item(kLoading[s]), s == store && loading_[s] > 0 ? SW_SHOW : SW_HIDE);
  }
  // The focus never stays on a control that was just hidden.
  HWND focus = GetFocus();
  if (focus && !IsWindowVisible(focus)) SetFocus(item(IDC_CLOUD_TAB));
}

INT_PTR CloudScripts::on_message(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      return on_command(LOWORD(wp)) ? TRUE : FALSE;
    case WM_NOTIFY:
      return on_notify(*reinterpret_cast<const NMHDR*>(lp)) ? TRUE : FALSE;
    // Both loading pictures are owner-drawn and share frame_; the control id only picks the
    // colour.
    case WM_DRAWITEM: {
      const auto& d = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (d.CtlID != static_cast<UINT>(kLoading[kFirst]) && d.CtlID != static_cast<UINT>(kLoading[kSecond])) return FALSE;
      draw_loading_ring(d, kLoadingColour[d.CtlID == static_cast<UINT>(kLoading[kFirst]) ? 0 : 1], frame_);
      return TRUE;
    }
    case WM_TIMER:
      if (wp != IDT_CLOUD_FRAME) return FALSE;
      frame_ = (frame_ + 1) % kLoadingFrames;
      // Only the visible picture is repainted, and without erasing its background first, which
      // would flicker at each frame.
      for (int id : kLoading)
        if (IsWindowVisible(item(id))) InvalidateRect(item(id), nullptr, FALSE);
      return TRUE;
    case WM_DESTROY:
      KillTimer(dialog_, IDT_CLOUD_FRAME);
      dialog_ = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

// Serves the buttons, and also popup_menu, which calls it directly with the chosen id. False
// leaves the message to the dialog's default handling.
bool CloudScripts::on_command(int id) {
  switch (id) {
    // The dialog manager sends this id for Esc and for the close box as well, so closing by any of
    // these passes through here.
    case IDCANCEL:
      // The first store's workers end with the window; the second store's run on.
      stop_first_store();
      EndDialog(dialog_, IDCANCEL);
      return true;
    case IDC_CLOUD_REFRESH_1: refresh(kFirst); return true;
    case IDC_CLOUD_REFRESH_2: refresh(kSecond); return true;
    case IDC_CLOUD_UPLOAD_1: upload(kFirst); return true;
    case IDC_CLOUD_UPLOAD_2: upload(kSecond); return true;
    case IDM_CLOUD_REFRESH: refresh(current()); return true;
    case IDM_CLOUD_DOWNLOAD: download(current()); return true;
    case IDM_CLOUD_DELETE: remove(); return true;
    default: return false;
  }
}

bool CloudScripts::on_notify(const NMHDR& n) {
  if (n.idFrom == IDC_CLOUD_TAB && n.code == TCN_SELCHANGE) {
    const Store store = current();
    show_tab(store);
    // Stored as 0 or 1; init reads it back to choose the tab of the next opening.
    window_.save_setting(settings::Key::CloudEngine, std::to_string(static_cast<int>(store)));
    return true;
  }
  if (n.idFrom == IDC_CLOUD_LINK && (n.code == NM_CLICK || n.code == NM_RETURN)) {
    open_rules();
    return true;
  }
  for (int s : {kFirst, kSecond}) {
    if (n.idFrom != static_cast<UINT_PTR>(kLists[s])) continue;
    if (n.code == NM_DBLCLK) download(static_cast<Store>(s));
    else if (n.code == NM_RCLICK) popup_menu();
    else return false;
    return true;
  }
  return false;
}

void CloudScripts::popup_menu() {
  MenuHandle menu{CreatePopupMenu()};
  if (!menu) return;
  AppendMenuW(menu.get(), MF_STRING, IDM_CLOUD_REFRESH, widen(et::kMenuRefresh).c_str());
  AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu.get(), MF_STRING, IDM_CLOUD_DOWNLOAD, widen(et::kMenuDownload).c_str());
  AppendMenuW(menu.get(), MF_STRING, IDM_CLOUD_DELETE, widen(et::kMenuDelete).c_str());
  POINT at;
  GetCursorPos(&at);
  // With TPM_RETURNCMD the choice comes back as the result instead of a WM_COMMAND, and 0 means
  // the menu was dismissed.
  const int chosen = TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, dialog_, nullptr);
  // The menu serves messages while it is up, so the exit may have closed the window by now.
  if (chosen != 0 && dialog_) on_command(chosen);
}

void CloudScripts::open_rules() {
  const std::string url = editor::coding_rules_url(window_.settings().text(settings::Key::ServiceBase));
  if (url.empty()) show({std::string(editor::texts::kOfflineRules), std::string(editor::texts::kCodingRulesLink),
                         MessageIcon::Information});
  else shell_.launcher.open(url);
}

// Shows the message itself when the store can't be used, so callers simply return on nothing.
std::optional<net::StoreConfig> CloudScripts::usable_second_store() const {
  const net::Notices& n = shell_.values.notices;
  net::StoreConfig config{n.rivo_share, n.rivo_dir, n.rivo_ak};
  if (config.usable()) return config;
  show(net::second_store_closed());
  return std::nullopt;
}

net::Request CloudScripts::first_store_request(const std::string& address) const {
  return net::first_store_request(
      address, net::exchange_agent_line(window_.settings().text(settings::Key::ServiceContact), kVersionNumber));
}

// Both the upload path and the ownership test in remove take the name from here, so a change to it
// affects which uploaded files the user may delete.
std::string CloudScripts::user_name() const {
  return net::exchange_user_name(window_.settings().text(settings::Key::CloudUser), account_name());
}

// Falls back to the main window because a second-store result may come after the dialog has
// closed.
void CloudScripts::show(const Message& m) const { ui::show_message(dialog_ ? dialog_ : window_.hwnd(), m); }

bool CloudScripts::start(Store store, bool loading, std::function<std::function<void()>(const Stop&)> fetch) {
  reap();
  if (window_.exiting()) return false;
  // A stopped worker's closures never run, so a stop needs nothing more than the request.
  std::stop_source stop;
  auto worker = std::make_unique<Worker>();
  // Taken by value now, so the deferred part can tell whether the window it started in is still
  // the one open.
  const unsigned opening = opening_;
  const bool started = worker->start([this, token = stop.get_token(), fetch = std::move(fetch), store, loading, opening] {
    std::function<void()> done = fetch(token);
    // A stopped job's answer is dropped here, on the worker, and no closure is queued for it.
    if (token.stop_requested()) return;
    // Handed over without waiting, so the worker never holds the exit back behind a message box.
    window_.ui().defer([this, token, done = std::move(done), store, loading, opening] {
      // Tested again because the stop or the exit may come after the closure was queued but before
      // the UI thread reaches it.
      if (token.stop_requested() || window_.exiting()) return;
      // Lowered before done runs, since done may show a message box and the picture would go on
      // turning behind it.
      if (loading && window_of(opening)) set_loading(store, -1);
      done();
    });
  });
  if (!started) return false;
  // Raised only once the worker has started, so a failed start leaves the count as it was. The
  // matching -1 runs later on the UI thread and can't come before this.
  if (loading) set_loading(store, +1);
  // The worker is already running; moving the unique_ptr leaves the Worker itself at the same
  // address.
  jobs_.push_back({std::move(worker), std::move(stop), store});
  return true;
}

void CloudScripts::set_loading(Store store, int change) {
  // A count, not a flag, because jobs of one store can overlap: with two running, the first to end
  // takes it from 2 to 1 and the picture stays.
  loading_[store] = std::max(0, loading_[store] + change);
  ShowWindow(item(kLoading[store]), loading_[store] > 0 && current() == store ? SW_SHOW : SW_HIDE);
  // One timer serves both stores. Setting it again with the same id replaces it, so repeated calls
  // don't add timers.
  if (loading_[kFirst] + loading_[kSecond] > 0) SetTimer(dialog_, IDT_CLOUD_FRAME, kLoadingFrameMs, nullptr);
  else KillTimer(dialog_, IDT_CLOUD_FRAME);
}

void CloudScripts::refresh(Store store) {
  const unsigned opening = opening_;
  std::function<std::function<void()>(const Stop&)> fetch;
  if (store == kFirst) {
    const std::string& page = shell_.values.notices.zuroro_share;
    if (page.empty()) {
      show(net::first_store_closed());
      return;
    }
    const net::Request request = first_store_request(page);
    fetch = [this, request, opening](const Stop& stop) {
      // Captures are const inside the closure, so the request is copied to receive the job's stop
      // token, which exists only once start has made it.
      net::Request r = request;
      r.cancel = stop;
      const net::ListOutcome out = net::read_first_store_page(net::WinInetClient().request(r));
      return std::function<void()>([this, out, opening] { list_done(kFirst, out, opening); });
    };
  } else {
    const auto config = usable_second_store();
    if (!config) return;
    // Settings and notices are read here, on the UI thread; the worker gets only copies.
    const net::Request request = net::contents_request(*config, config->dir);
    const net::StampClock clock{script::current_local_time().hours_24, &utc_to_local};
    fetch = [this, request, clock, token = config->token, opening](const Stop& stop) {
      net::Request r = request;
      r.cancel = stop;
      const net::ListOutcome out = net::read_listing(net::WinInetClient().request(r), clock, token);
      return std::function<void()>([this, out, opening] { list_done(kSecond, out, opening); });
    };
  }
  // Emptied only when the request is ready, so a closed store leaves the rows already shown in
  // place.
  ReportList(item(kLists[store])).clear();
  if (!start(store, true, std::move(fetch))) show(net::list_thread_failed());
}

void CloudScripts::list_done(Store store, const net::ListOutcome& out, unsigned opening) {
  if (!window_of(opening)) return;  // a second-store list for a window that has closed
  if (out.label) ui::set_text(item(kLabels[store]), *out.label);
  HWND list = item(kLists[store]);
  // Painting is off while rows are added, so a long list is drawn once. It must be turned on
  // again, and the list invalidated, or the new rows would not appear.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ReportList rows(list);
  for (const net::SharedScript& r : out.rows) {
    std::vector<std::string> cells{r.number, r.name, r.path, r.user, r.time};
    if (store == kSecond) cells.push_back(r.sha);
    rows.append(cells);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  // Shown last, since the box holds up this call and the rows should already be in view.
  if (out.message) show(*out.message);
}

void CloudScripts::download(Store store) {
  const ReportList list(item(kLists[store]));
  const int row = list.selected();
  if (row < 0) return;
  // Copied now because the selection or the list may change before the download ends.
  const std::string name = list.cell(row, 1);
  const std::string path = list.cell(row, 2);
  // A name from the network becomes a file name only when it stays one file in the program directory.
  const auto file = net::script_file_name(name);
  if (!file) {
    show(net::unsafe_script_name(name));
    return;
  }
  std::function<std::function<void()>(const Stop&)> fetch;
  if (store == kFirst) {
    // For the first store the path cell holds the script's address, requested as it stands; the
    // second store's path is combined with its configuration instead.
    const net::Request request = first_store_request(path);
    fetch = [this, request, name, file = *file](const Stop& stop) {
      net::Request r = request;
      r.cancel = stop;
      const net::DownloadOutcome out = net::read_first_store_script(name, net::WinInetClient().request(r));
      return std::function<void()>([this, out, name, file] { download_done(name, file, out); });
    };
  } else {
    const auto config = usable_second_store();
    if (!config) return;
    const net::Request request = net::contents_request(*config, path);
    fetch = [this, request, name, file = *file, token = config->token](const Stop& stop) {
      net::Request r = request;
      r.cancel = stop;
      const net::DownloadOutcome out = net::read_store_file(net::WinInetClient().request(r), token);
      return std::function<void()>([this, out, name, file] { download_done(name, file, out); });
    };
  }
  // Only first-store downloads show the loading picture; a second-store one runs without it.
  if (!start(store, store == kFirst, std::move(fetch))) show(net::download_thread_failed());
}

// Doesn't check window_of: a second-store download that ends after the window has closed still
// writes its file and reports over the main window.
void CloudScripts::download_done(const std::string& name, const std::string& file, const net::DownloadOutcome& out) {
  if (out.message) {
    show(*out.message);
    return;
  }
  if (!out.bytes) return;  // an empty file: nothing written, nothing shown
  const bool ok = ini::replace_file_atomically(shell_.values.program_dir / widen(file), *out.bytes);
  if (ok) {
    // Told before the message box, so the rest of the program knows of the new file while the box
    // is still open.
    shell_.scripts_changed();
  }
  show(ok ? net::downloaded(name) : net::write_failed(name));
}

void CloudScripts::upload(Store store) {
  // The first store takes no upload from here; the user only gets the address of its upload page.
  if (store == kFirst) {
    const std::string& page = shell_.values.notices.zuroro_upload;
    if (page.empty()) show(net::upload_page_closed());
    else show_address_box(dialog_, et::kUploadBoxTitle, et::kUploadBoxPrompt, page);
    return;
  }
  // The disabled button normally prevents this; the flag also covers a change started in an
  // earlier opening.
  if (changing_) return;
  const auto config = usable_second_store();
  if (!config) return;
  const auto file = pick_script(dialog_);
  // The file dialog serves messages, so the window may have gone while it was up.
  if (!file || !dialog_) return;
  std::error_code ec;
  // The size is tested before reading, so a file over the limit is never loaded into memory. The
  // error_code form reports a failure without throwing.
  const uintmax_t size = std::filesystem::file_size(*file, ec);
  if (!ec) {
    if (const auto refusal = net::upload_size_refusal(size)) {
      show(*refusal);
      return;
    }
  }
  // A file whose size can't be had is treated like one that can't be read, and both give the same
  // message.
  const auto bytes = ec ? std::nullopt : read_file(*file);
  if (!bytes) {
    show(net::unreadable_file(narrow(file->wstring())));
    return;
  }
  // A single clock reading supplies both the stamp in the remote path and the time in the commit
  // message, so the two agree.
  SYSTEMTIME now;
  GetLocalTime(&now);
  const DateTime local{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
  const std::string path = net::remote_path(config->dir, net::upload_stamp(local, now.wMilliseconds), user_name(),
                                            narrow(file->filename().wstring()));
  const std::string body = net::upload_body(config->token, *bytes, net::upload_commit_message(kVersionNumber, local));
  change(net::Change::kUpload, net::upload_request(*config, path, body), config->token);
}

void CloudScripts::remove() {
  if (current() == kFirst) {
    show(net::delete_not_supported());
    return;
  }
  const ReportList list(item(IDC_CLOUD_LIST_2));
  const int row = list.selected();
  if (row < 0) return;
  const std::string user = user_name();
  // Cell 3 is the uploader shown in the list; it is compared with this user's name before any
  // request is built.
  if (const auto refusal = net::delete_refusal(list.cell(row, 3), user)) {
    show(*refusal);
    return;
  }
  if (changing_) return;
  const auto config = usable_second_store();
  if (!config) return;
  // Cell 2 is the file's path and cell 5 its sha, which the second store's list alone carries.
  change(net::Change::kDelete, net::delete_request(*config, list.cell(row, 2), list.cell(row, 5), user), config->token);
}

void CloudScripts::change(net::Change what, net::Request request, const std::string& token) {
  auto fetch = [this, what, request = std::move(request), token](const Stop& stop) {
    net::Request r = request;
    r.cancel = stop;
    const Message result = net::change_result(what, net::WinInetClient().request(r), token);
    return std::function<void()>([this, result] { change_done(result); });
  };
  // Set before the worker starts, so no second change can begin, and taken back if the start
  // fails, or uploads and deletions would stay blocked.
  set_changing(true);
  // Registered under kSecond, so closing the window doesn't stop it; only finish does.
  if (!start(kSecond, true, std::move(fetch))) {
    set_changing(false);
    show(net::list_thread_failed());
  }
}

void CloudScripts::change_done(const Message& result) {
  // Cleared before the message, so the upload button isn't held back until the user answers the
  // box.
  set_changing(false);
  show(result);
}

void CloudScripts::set_changing(bool changing) {
  changing_ = changing;
  // The flag outlives the window: with none open only the flag changes, and init sets the button
  // from it at the next opening.
  if (dialog_) EnableWindow(item(kUpload[kSecond]), !changing);
}

}  // namespace sk
