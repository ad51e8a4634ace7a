#pragma once
// The virtual desktops on the main window: the engine library written beside the exe and bound at its
// first use, the Alt+1..4 hotkeys, the switch-off box 选择框9, the menu captions, the windows a killed
// run left hidden, and the restore at exit. Everything runs on the UI thread.
#include <windows.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "desktops/desktops_module.h"
#include "support/handle_win.h"
#include "ui/window_win.h"
#include "ui/feature_win.h"

namespace sk {

class Desktops final : public ui::Feature {
 public:
  static constexpr wchar_t kResource[] = L"DESKTOPENGINE";

  // The library is written into program_dir; the note of what a run left hidden lives in temp_dir.
  Desktops(ui::Window& window, std::filesystem::path program_dir, std::filesystem::path temp_dir)
      : window_(window), program_dir_(std::move(program_dir)), temp_dir_(std::move(temp_dir)) {}

  // Creation step 12: shows what a run that ended without its exit left hidden, writes the library
  // when missing or different, logs the outcome, registers Alt+1..4 unless switched off.
  void start() override;
  // Menu item N or Alt+N. Does nothing while the module is unavailable and from the exit on.
  void switch_to(int desktop);
  // The four menu captions; the desktop last switched to is marked.
  std::array<std::string, 4> captions() const { return module_.captions(); }
  bool available() const { return module_.available(); }
  // 选择框9 clicked: the setting is written; the hotkeys change at the next start.
  void hotkeys_off_clicked(bool checked);
  // Exit: the hotkeys go and every window the engine hid is shown again. A second call does nothing.
  void restore();
  void stop_for_exit() override { restore(); }

 private:
  using Export = void(__stdcall*)();
  bool bind();
  void show_left_hidden();
  void release_hotkeys();

  ui::Window& window_;
  const std::filesystem::path program_dir_, temp_dir_;
  desktops::DesktopModule module_;
  ModuleHandle library_;
  std::array<Export, 4> switch_exports_{};
  Export close_export_ = nullptr;
  std::vector<int> hotkey_ids_;
  bool restored_ = false;
};

}  // namespace sk
