#include "desktops/desktops_win.h"

#include "desktops/desktops_engine.h"
#include "support/file_image_win.h"
#include "support/wide_win.h"
#include "ui/dialog_win.h"
#include "ui/hotkeys_win.h"
#include "ui/status_log_win.h"

namespace sk {
namespace {

namespace desk = desktops;

std::filesystem::path recovery_path(const std::filesystem::path& temp_dir) {
  if (temp_dir.empty() || !temp_dir.is_absolute()) return {};
  return temp_dir / widen(desk::kRecoveryFile);
}

// The recovery file is a few lines; anything larger is not ours.
std::string read_small_file(const std::filesystem::path& file) {
  FileHandle f{CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (!f) return {};
  std::string text(64 * 1024, '\0');
  DWORD got = 0;
  if (!ReadFile(f.get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) return {};
  text.resize(got);
  return text;
}

template <class F>
bool find(HMODULE m, std::string_view name, F& out) {
  out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, std::string(name).c_str())));
  return out != nullptr;
}

}  // namespace

void Desktops::show_left_hidden() {
  const std::filesystem::path file = recovery_path(temp_dir_);
  if (file.empty()) return;
  for (desk::WindowId id : desk::parse_recovery(read_small_file(file))) {
    HWND w = reinterpret_cast<HWND>(static_cast<intptr_t>(id));
    if (!IsWindow(w)) continue;
    // A window of this process is new (the run that hid the old one has ended), whatever its handle.
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId()) continue;
    // Not waiting for its thread: the application may hang.
    if (!IsWindowVisible(w)) ShowWindowAsync(w, SW_SHOW);
  }
  DeleteFileW(file.c_str());
}

void Desktops::start() {
  show_left_hidden();
  const std::filesystem::path library = program_dir_ / widen(desk::kLibraryFile);
  std::optional<bool> written;
  switch (put_image(carried_resource(kResource), library, carried_record_path(temp_dir_, library), carried_id(kResource))) {
    case ImagePut::Kept: break;
    case ImagePut::Written: written = true; break;
    case ImagePut::Failed: written = false; break;
  }
  if (auto line = module_.loaded(written)) window_.log().append(*line);
  for (const desk::Hotkey& h : module_.hotkeys(window_.settings().text(settings::Key::DesktopKeysOff))) {
    const bool ok = hotkeys::register_hotkey(window_.hwnd(), h.modifiers, h.key,
                                             [this, d = h.desktop](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
                                               switch_to(d);
                                               return 0;
                                             },
                                             h.id);
    if (ok) hotkey_ids_.push_back(h.id);
    else window_.log().append(desk::kHotkeyConflictLine);
  }
}

bool Desktops::bind() {
  if (library_) return true;
  const std::filesystem::path file = program_dir_ / widen(desk::kLibraryFile);
  // By its full path: the program directory is the place it was written to, and no other copy may
  // stand in for it.
  library_.reset(LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  bool ok = static_cast<bool>(library_) && find(library_.get(), desk::kCloseExport, close_export_);
  for (size_t i = 0; ok && i < switch_exports_.size(); ++i)
    ok = find(library_.get(), desk::kSwitchExports[i], switch_exports_[i]);
  if (ok) return true;
  library_.reset();
  if (auto line = module_.bind_failed()) window_.log().append(*line);
  release_hotkeys();
  return false;
}

void Desktops::switch_to(int desktop) {
  if (window_.exiting() || restored_ || !module_.available() || desktop < 1 || desktop > desk::kDesktops) return;
  if (!bind() || !module_.switch_to(desktop)) return;
  switch_exports_[static_cast<size_t>(desktop - 1)]();
}

void Desktops::hotkeys_off_clicked(bool checked) {
  if (window_.save_setting(settings::Key::DesktopKeysOff, desk::hotkeys_off_value(checked)))
    ui::show_message(window_.hwnd(), desk::hotkeys_off_saved());
}

void Desktops::release_hotkeys() {
  for (int id : hotkey_ids_) hotkeys::unregister_hotkey(window_.hwnd(), id);
  hotkey_ids_.clear();
}

void Desktops::restore() {
  if (restored_) return;
  restored_ = true;
  release_hotkeys();
  // A library never loaded in this run has hidden nothing: loading it now would only hide and show
  // every window on the screen once more.
  if (library_ && module_.exit_call()) close_export_();
  if (const std::filesystem::path file = recovery_path(temp_dir_); !file.empty()) DeleteFileW(file.c_str());
}

}  // namespace sk
