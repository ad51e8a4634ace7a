#include "app/window_presentation_win.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/presentation.h"
#include "app/program_values.h"
#include "app/shell_texts.h"
#include "ui/controls.h"
#include "ui/transparent.h"
#include "support/dib_win.h"
#include "support/file_image_win.h"
#include "support/handle_win.h"
#include "support/resource_win.h"
#include "support/scaled_cache.h"
#include "support/wide_win.h"

namespace sk {

void WindowPresentation::set_up_tray() {
  // The icon (a synchronous call into the shell) and the sweep, which moves the pointer over every
  // icon of the shell's tray with one message to the shell each: nothing the first screen needs, so
  // they wait until the window is up.
  window_.ui().defer([this] {
    if (window_.exiting()) return;
    TrayIcon& tray = shell_.tray;
    tray.add(window_.hwnd(), {}, kTitle);
    tray.sweep(false);
    tray.route_events([this](int code) { on_tray_event(code); });
  });
}

void WindowPresentation::on_tray_event(int code) {
  if (window_.exiting()) return;
  switch (presentation::tray_action(code)) {
    case presentation::TrayAction::ShowOrHide: show_or_hide(); break;
    case presentation::TrayAction::PopupMenu: popup_menu(); break;
    case presentation::TrayAction::AddAgain: {
      // The shell restarted: the icon comes back with the window's icon and the title.
      TrayIcon& tray = shell_.tray;
      tray.add(window_.hwnd(), {}, kTitle);
      tray.sweep(false);
      break;
    }
    case presentation::TrayAction::None: break;
  }
}

void WindowPresentation::show_or_hide() {
  HWND w = window_.hwnd();
  if (IsWindowVisible(w)) {
    ShowWindow(w, SW_HIDE);
    return;
  }
  ShowWindow(w, SW_SHOW);
  ShowWindow(w, SW_RESTORE);
  SetForegroundWindow(w);
}

void WindowPresentation::minimized() {
  shell_.tray.sweep(false);
  const presentation::Balloon b = presentation::hidden_to_tray_balloon(kTitle);
  shell_.tray.show_balloon(b.title, b.text, static_cast<TrayIcon::Balloon>(b.kind), b.timeout_ms);
  ShowWindow(window_.hwnd(), SW_HIDE);
}

void WindowPresentation::open_web_site() { shell_.launcher.open(window_.settings().text(settings::Key::WebSite)); }

// SLMENU at the pointer: the toggles show which runner runs, the desktops which one is current.
void WindowPresentation::popup_menu() {
  MenuHandle menu{CreatePopupMenu()};
  HMENU current_sub = nullptr;
  std::string_view current_name;
  const presentation::RunnerStates runners = shell_.runners();
  const auto desktop_captions = shell_.desktop_captions();
  for (const presentation::MenuEntry& e : presentation::kTrayMenu) {
    HMENU into = menu.get();
    if (!e.submenu.empty()) {
      if (e.submenu != current_name) {
        current_sub = CreatePopupMenu();
        current_name = e.submenu;
        AppendMenuW(menu.get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(current_sub),
                    widen(e.submenu).c_str());
      }
      into = current_sub;
    }
    if (e.separator()) {
      AppendMenuW(into, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::string caption(e.caption);
    UINT flags = MF_STRING;
    if (e.action == presentation::MenuAction::SwitchDesktop) {
      if (desktop_captions) caption = (*desktop_captions)[static_cast<size_t>(e.desktop - 1)];
      else flags |= MF_GRAYED;
    }
    if (presentation::menu_checked(e, runners)) flags |= MF_CHECKED;
    AppendMenuW(into, flags, static_cast<UINT_PTR>(e.id), widen(caption).c_str());
  }
  POINT at{};
  GetCursorPos(&at);
  // The menu closes when the user clicks elsewhere only while our window is in the foreground.
  SetForegroundWindow(window_.hwnd());
  TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON, at.x, at.y, 0, window_.hwnd(), nullptr);
  PostMessageW(window_.hwnd(), WM_NULL, 0, 0);
}

bool WindowPresentation::on_menu(int id) {
  const presentation::MenuEntry* e = presentation::menu_entry(id);
  if (!e) return false;
  switch (e->action) {
    case presentation::MenuAction::ToggleHangup: shell_.toggles[0](); break;
    case presentation::MenuAction::ToggleClick: shell_.toggles[1](); break;
    case presentation::MenuAction::TogglePress: shell_.toggles[2](); break;
    case presentation::MenuAction::SwitchDesktop: shell_.switch_desktop(e->desktop); break;
    case presentation::MenuAction::WebSite: open_web_site(); break;
    case presentation::MenuAction::ShowOrHide: show_or_hide(); break;
    case presentation::MenuAction::Exit: shell_.exit_program(); break;
  }
  return true;
}

// ---- Backgrounds ---------------------------------------------------------------------------------

namespace {

constexpr wchar_t kCustomFile[] = L"霜岭订阅版霜岭图.jpg";

std::span<const uint8_t> skin_bytes(int skin) {
  const auto name = presentation::skin_resource(skin);
  if (!name) return {};
  return resource_bytes(widen(*name).c_str(), RT_RCDATA);
}

// The cache's pixels as a DIB section when it holds the picture named by `key`; none otherwise.
GdiHandle read_cached(const std::filesystem::path& cache, uint64_t key, uint32_t*& bits, SIZE& size) {
  if (cache.empty()) return {};
  FileHandle f{CreateFileW(cache.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)};
  LARGE_INTEGER bytes{};
  uint8_t header[image::kCacheHeaderBytes];
  DWORD got = 0;
  if (!f || !GetFileSizeEx(f.get(), &bytes) || !ReadFile(f.get(), header, sizeof header, &got, nullptr)) return {};
  const auto cached = image::cached_size({header, got}, key, static_cast<uint64_t>(bytes.QuadPart));
  if (!cached) return {};
  GdiHandle dib{make_blank_dib(cached->width, cached->height, bits)};
  const DWORD want = static_cast<DWORD>(cached->width) * static_cast<DWORD>(cached->height) * 4;
  if (!dib || !ReadFile(f.get(), bits, want, &got, nullptr) || got != want) return {};
  size = {cached->width, cached->height};
  return dib;
}

std::optional<std::vector<uint8_t>> file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

WindowPresentation::~WindowPresentation() { finish(2000); }

std::filesystem::path WindowPresentation::custom_path() const { return shell_.program_dir / kCustomFile; }

void WindowPresentation::apply_start_background() {
  skin_ = std::stoi("0" + window_.settings().text(settings::Key::SkinDefault).substr(0, 6));
  std::error_code ec;
  const bool custom = std::filesystem::is_regular_file(custom_path(), ec);
  const presentation::StartBackground start = presentation::start_background(custom, skin_);
  bool shown = false;
  if (start.custom) {
    if (auto bytes = file_bytes(custom_path())) custom_bytes_ = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
    shown = custom_bytes_ && show_picture(*custom_bytes_);
    if (!shown) {
      custom_bytes_.reset();
      start_problem_ = presentation::undecodable_background_line(narrow(std::wstring(kCustomFile)));
    }
  }
  // A picture of the user's that cannot be read falls back to the stored skin.
  if (!shown && start.skin) shown = show_picture(skin_bytes(*start.skin));
  if (!shown && start.custom) shown = show_picture(skin_bytes(skin_));
  if (!shown) show_picture({});
  custom_box_ = start.custom ? narrow(custom_path().wstring()) : std::string();
  window_.when_made(IDC_CUSTOM_BG, [this] { window_.set_text(IDC_CUSTOM_BG, custom_box_); });
}

void WindowPresentation::next_skin() {
  std::error_code ec;
  const presentation::SkinStep step = presentation::next_skin_step(skin_, std::filesystem::exists(custom_path(), ec));
  if (!window_.save_setting(settings::Key::SkinDefault, step.skin_value)) return;
  skin_ = step.skin;
  if (step.delete_custom) {
    std::filesystem::remove(custom_path(), ec);
    if (!std::filesystem::exists(custom_path(), ec)) {
      custom_box_.clear();
      if (window_.made_control(IDC_CUSTOM_BG)) window_.set_text(IDC_CUSTOM_BG, "");
    }
  }
  if (!show_picture(skin_bytes(skin_))) show_picture({});
  custom_bytes_.reset();
}

void WindowPresentation::background_template() {
  window_.set_topmost(false);
  const std::string title = presentation::template_box_title(kTitle);
  if (window_.message(presentation::kTemplateQuestion, title, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  const auto bytes = resource_bytes(L"SKINTEMPLATE", RT_RCDATA);
  const std::filesystem::path file = custom_path();
  // Written beside, then moved over: a failed write leaves no half picture that would win at start.
  std::filesystem::path temp = file;
  temp += L".tmp";
  bool ok = !bytes.empty();
  if (ok) {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ok = static_cast<bool>(out.flush());
  }
  ok = ok && MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    window_.message(presentation::kTemplateWriteFailed, title, MB_ICONWARNING);
    return;
  }
  shell_.launcher.reveal(narrow(file.wstring()));
}

bool WindowPresentation::show_picture(std::span<const uint8_t> source) {
  drop_scaled();
  source_ = source;
  const bool ok = !source.empty() && scale_source() != Scaling::NotAPicture;
  if (!ok) source_ = {};
  RedrawWindow(window_.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  return ok;
}

void WindowPresentation::drop_scaled() {
  scaled_.reset();
  scaled_bits_ = nullptr;
  scaled_size_ = {};
  scaled_key_ = 0;
  wanted_ = {};  // a scale under way for the picture dropped is not taken
}

// Decoding and scaling take tens of milliseconds under Wine, and a fresh DIB section's first touch
// several more: all of it happens on a worker, and the window answers meanwhile.
void WindowPresentation::resized() {
  RECT r{};
  GetClientRect(window_.hwnd(), &r);
  const SIZE size{r.right, r.bottom};
  const bool exact = size.cx == scaled_size_.cx && size.cy == scaled_size_.cy;
  if (wanted_.generation ? size.cx == wanted_.size.cx && size.cy == wanted_.size.cy : exact) return;
  wanted_ = {};  // a scale under way is for another size
  if (!exact && scaled_ && size.cx > 0 && size.cy > 0) {
    wanted_ = {++generations_, size};
    // Out of the size change's own handling, which Wine makes long enough.
    window_.ui().defer([this] { start_scale(); });
  } else if (!exact) {
    drop_scaled();  // scaled at the next paint
  }
  RedrawWindow(window_.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

struct WindowPresentation::Scaled {
  uint64_t key = 0;
  GdiHandle dib;  // none without a size, for a source that is not a picture, or without memory
  uint32_t* bits = nullptr;
  SIZE size{};
  bool picture = true;  // false: the source does not decode
  bool from_cache = false;
};

WindowPresentation::Scaled WindowPresentation::scale_picture(std::span<const uint8_t> source, SIZE size,
                                                             const std::filesystem::path& cache) {
  Scaled out;
  out.key = image::scaled_key(source, size.cx, size.cy);
  if (size.cx > 0 && size.cy > 0) {
    out.dib = read_cached(cache, out.key, out.bits, out.size);
    out.from_cache = static_cast<bool>(out.dib);
    if (out.from_cache) return out;
  }
  std::optional<image::Image> decoded = image::decode(source);
  if (!decoded) {
    out.picture = false;
    return out;
  }
  if (size.cx <= 0 || size.cy <= 0) return out;
  const image::Image fit = image::scaled(*decoded, size.cx, size.cy);
  decoded.reset();
  out.dib.reset(fit.empty() ? nullptr : make_blank_dib(fit.width, fit.height, out.bits));
  if (out.dib) std::copy(fit.bgra.begin(), fit.bgra.end(), out.bits);
  out.size = {fit.width, fit.height};
  return out;
}

bool WindowPresentation::take_picture(Scaled& scaled) {
  if (!scaled.dib || !install(std::move(scaled.dib), scaled.bits, scaled.size, scaled.key)) return false;
  if (!scaled.from_cache) window_.ui().defer([this, key = scaled.key] { store_cached(key); });
  return true;
}

struct WindowPresentation::ScaleJob {
  unsigned generation = 0;
  SIZE size{};
  std::shared_ptr<const std::vector<uint8_t>> keep;  // the user's picture stays while it is read
  std::span<const uint8_t> source;                   // in `keep`, or a skin in the exe
  Scaled result;
};

void WindowPresentation::start_scale() {
  if (scaling_ || wanted_.generation == 0 || window_.exiting()) return;  // a scale under way starts the next
  if (scaler_) ending_.push_back(std::move(scaler_));
  std::erase_if(ending_, [](const std::unique_ptr<Worker>& w) { return !w->running(); });
  auto job = std::make_shared<ScaleJob>();
  job->generation = wanted_.generation;
  job->size = wanted_.size;
  job->keep = custom_bytes_;
  job->source = source_;
  auto worker = std::make_unique<Worker>();
  const bool started = worker->start([this, job, cache = shell_.background_cache] {
    job->result = scale_picture(job->source, job->size, cache);
    job->source = {};
    job->keep.reset();
    window_.ui().defer([this, job] { take_scaled(*job); });
  });
  if (!started) {
    drop_scaled();  // scaled at the next paint, here
    RedrawWindow(window_.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return;
  }
  scaling_ = true;
  scaler_ = std::move(worker);
}

void WindowPresentation::take_scaled(ScaleJob& job) {
  scaling_ = false;
  if (window_.exiting() || wanted_.generation == 0) return;
  if (job.generation != wanted_.generation) {  // the size changed again meanwhile
    start_scale();
    return;
  }
  wanted_ = {};
  if (!take_picture(job.result)) drop_scaled();
  RedrawWindow(window_.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool WindowPresentation::finish(DWORD timeout_ms) {
  if (scaler_) ending_.push_back(std::move(scaler_));
  return wait_each(ending_, timeout_ms, [](auto& w) -> Worker& { return *w; });
}

// The source at the client size, as a DIB section in a memory DC: read from the cache when it holds
// this picture at this size, else decoded and scaled, and the cache written once the window is served.
WindowPresentation::Scaling WindowPresentation::scale_source() {
  RECT r{};
  GetClientRect(window_.hwnd(), &r);
  Scaled scaled = scale_picture(source_, {r.right, r.bottom}, shell_.background_cache);
  if (!scaled.picture) return Scaling::NotAPicture;
  return take_picture(scaled) ? Scaling::Done : Scaling::NoSize;
}

bool WindowPresentation::install(GdiHandle dib, uint32_t* bits, SIZE size, uint64_t key) {
  if (!scaled_dc_) scaled_dc_.reset(CreateCompatibleDC(nullptr));
  if (!scaled_dc_) return false;
  SelectObject(scaled_dc_.get(), dib.get());
  scaled_ = std::move(dib);
  scaled_bits_ = bits;
  scaled_size_ = size;
  scaled_key_ = key;
  return true;
}

// Only the picture still shown is written; a later picture or size has its own write queued. A file
// another program has open (a virus scanner, say) cannot be replaced: the write is tried again a little
// later, a few times.
void WindowPresentation::store_cached(uint64_t key, int tries_left) const {
  if (shell_.background_cache.empty() || !scaled_ || scaled_key_ != key || window_.exiting()) return;
  std::vector<uint8_t> bytes = image::cache_header(key, scaled_size_.cx, scaled_size_.cy);
  const auto* pixels = reinterpret_cast<const uint8_t*>(scaled_bits_);
  bytes.insert(bytes.end(), pixels, pixels + static_cast<size_t>(scaled_size_.cx) * static_cast<size_t>(scaled_size_.cy) * 4);
  if (replace_file(std::as_bytes(std::span<const uint8_t>(bytes)), shell_.background_cache) || tries_left <= 0) return;
  window_.ui().defer([this, key, tries_left] { store_cached(key, tries_left - 1); }, 100);
}

bool WindowPresentation::ensure_scaled() {
  if (scaled_) return true;
  return !source_.empty() && scale_source() == Scaling::Done;
}

bool WindowPresentation::paint_background(HWND window, HDC dc) {
  if (!ensure_scaled()) return false;
  RECT r{};
  GetClientRect(window, &r);
  POINT origin{0, 0};
  MapWindowPoints(window, window_.hwnd(), &origin, 1);
  copy_picture(dc, {origin.x, origin.y, origin.x + r.right, origin.y + r.bottom});
  return true;
}

RECT WindowPresentation::picture_area(const RECT& area) const {
  RECT client{};
  GetClientRect(window_.hwnd(), &client);
  if (client.right <= 0 || client.bottom <= 0 || (client.right == scaled_size_.cx && client.bottom == scaled_size_.cy))
    return area;
  const auto x = [&](LONG v) { return static_cast<LONG>(static_cast<int64_t>(v) * scaled_size_.cx / client.right); };
  const auto y = [&](LONG v) { return static_cast<LONG>(static_cast<int64_t>(v) * scaled_size_.cy / client.bottom); };
  return {x(area.left), y(area.top), std::max(x(area.right), x(area.left) + 1), std::max(y(area.bottom), y(area.top) + 1)};
}

RECT WindowPresentation::copy_picture(HDC dc, const RECT& area) const {
  const RECT from = picture_area(area);
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (from.right - from.left == w && from.bottom - from.top == h) {
    BitBlt(dc, 0, 0, w, h, scaled_dc_.get(), from.left, from.top, SRCCOPY);
    return from;
  }
  const int mode = SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, 0, 0, w, h, scaled_dc_.get(), from.left, from.top, from.right - from.left, from.bottom - from.top, SRCCOPY);
  SetStretchBltMode(dc, mode);
  return from;
}

HBRUSH WindowPresentation::background_brush(HWND control, HDC dc, bool keep_text_colour) {
  // Texts, check boxes, radio buttons and links: the picture is copied under them and they draw on
  // it. (A pattern brush of the picture would be a second copy of it, made at every start.) Boxes to
  // read or type in, lists and drop-downs keep their own background.
  wchar_t cls[16] = {};
  GetClassNameW(control, cls, 16);
  if (_wcsicmp(cls, L"Static") != 0 && _wcsicmp(cls, L"Button") != 0 && _wcsicmp(cls, L"SysLink") != 0) return nullptr;
  if (!ensure_scaled()) return nullptr;
  POINT origin{0, 0};
  MapWindowPoints(control, window_.hwnd(), &origin, 1);
  RECT r{};
  GetClientRect(control, &r);
  const RECT from = copy_picture(dc, {origin.x, origin.y, origin.x + r.right, origin.y + r.bottom});
  SetBkMode(dc, TRANSPARENT);
  if (!keep_text_colour) {
    const std::span<const uint32_t> pixels{scaled_bits_, static_cast<size_t>(scaled_size_.cx) * static_cast<size_t>(scaled_size_.cy)};
    SetTextColor(dc, transparent::text_colour_over(image::mean_luma(pixels, scaled_size_.cx, scaled_size_.cy, from.left,
                                                                    from.top, from.right - from.left, from.bottom - from.top)));
  }
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

}  // namespace sk
