#pragma once
// How the main window presents itself: living in the tray (the icon's events, the menu SLMENU, hiding
// when minimised), the web site, and the background picture: a built-in skin or the user's own,
// scaled to the window, painted beneath the pages and the controls drawn over it.
#include <windows.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "app/launcher_win.h"
#include "app/presentation.h"
#include "app/tray_win.h"
#include "support/handle_win.h"
#include "support/image.h"
#include "support/worker_win.h"
#include "ui/feature_win.h"
#include "ui/window_win.h"

namespace sk {

class WindowPresentation final : public ui::Feature {
 public:
  // The tray menu's reach into the rest of the program.
  struct Shell {
    TrayIcon& tray;
    Launcher& launcher;
    std::filesystem::path program_dir;  // where the user's own picture is
    std::function<presentation::RunnerStates()> runners;  // which runner runs, for the menu's marks
    std::array<std::function<void()>, 3> toggles;          // hang-up, auto-clicker, key-presser
    // The four desktops' captions, the current one marked; nothing while the desktops are unusable.
    std::function<std::optional<std::array<std::string, 4>>()> desktop_captions;
    std::function<void(int desktop)> switch_desktop;
    std::function<void()> exit_program;
    std::filesystem::path background_cache;  // the picture as last scaled; empty: no cache
  };

  WindowPresentation(ui::Window& window, Shell shell) : window_(window), shell_(std::move(shell)) {}
  ~WindowPresentation();
  WindowPresentation(const WindowPresentation&) = delete;
  WindowPresentation& operator=(const WindowPresentation&) = delete;

  void set_up_tray();  // start-up: add the icon, sweep, route its events here
  void on_tray_event(int code);
  bool on_menu(int id);  // SLMENU's commands
  void minimized();      // the window went to the tray
  void show_or_hide();
  void open_web_site();

  // Start-up: the user's picture when its file exists, else the stored skin number.
  void apply_start_background();
  void next_skin();            // 图形按钮6
  void background_template();  // 按钮_自定背景设置
  // The part of the picture beneath `window` (the main window or one of its descendants), painted into
  // `dc` in the window's client coordinates. False without a picture: the window paints as designed.
  bool paint_background(HWND window, HDC dc);
  // For WM_CTLCOLOR...: the picture beneath a text, check box, radio button or link copied into `dc`,
  // its text transparent in black or white, whichever reads on the picture there (unless
  // `keep_text_colour`), and the hollow brush; nullptr without a picture, and for edit boxes (the
  // status log too), lists and drop-downs, which keep their own opaque ground.
  HBRUSH background_brush(HWND control, HDC dc, bool keep_text_colour = false);
  // The status-log line for a custom picture that could not be decoded at start-up, once.
  std::optional<std::string> take_start_problem() { return std::exchange(start_problem_, std::nullopt); }
  // A new size: until the picture is scaled for it on a worker (or read from the cache there), the
  // window shows the picture it had, stretched.
  void resized();
  // Exit: waits, serving messages, at most timeout_ms for a scale still under way.
  bool finish(DWORD timeout_ms) override;
  int skin() const { return skin_; }

 private:
  void popup_menu();
  std::filesystem::path custom_path() const;
  // Shows the encoded picture `source` (which outlives its use here); false when it is not a picture.
  bool show_picture(std::span<const uint8_t> source);
  enum class Scaling { Done, NoSize, NotAPicture };
  Scaling scale_source();
  // A picture at a size as a DIB section, read from the cache or decoded and scaled; on any thread.
  struct Scaled;
  static Scaled scale_picture(std::span<const uint8_t> source, SIZE size, const std::filesystem::path& cache);
  bool take_picture(Scaled& scaled);  // shown from now on, and cached when it was not read from there
  bool install(GdiHandle dib, uint32_t* bits, SIZE size, uint64_t key);
  void store_cached(uint64_t key, int tries_left = 4) const;
  void drop_scaled();
  bool ensure_scaled();
  // `area` of the main window's client area in the picture's pixels: the same unless the picture
  // shown is still the one of an earlier size.
  RECT picture_area(const RECT& area) const;
  // `area` of the picture into dc at (0, 0); returns where it was taken from (picture_area).
  RECT copy_picture(HDC dc, const RECT& area) const;
  struct ScaleJob;
  void start_scale();
  void take_scaled(ScaleJob& job);

  ui::Window& window_;
  Shell shell_;
  int skin_ = 1;
  // The encoded picture shown: a skin's bytes in the exe's resources, or the user's file read into
  // custom_bytes_. Only its scaled form is kept decoded, at one size.
  std::span<const uint8_t> source_;
  std::shared_ptr<const std::vector<uint8_t>> custom_bytes_;  // shared with a scale under way
  std::string custom_box_;  // what the settings page's "custom background" box shows
  GdiHandle scaled_;  // the picture at the window's client size
  MemoryDc scaled_dc_;  // holds scaled_; goes before it
  SIZE scaled_size_{};
  uint32_t* scaled_bits_ = nullptr;  // scaled_'s pixels, for the brightness beneath a text
  uint64_t scaled_key_ = 0;
  // The size a scale is wanted for (generation 0: none); one worker scales at a time.
  struct Wanted {
    unsigned generation = 0;
    SIZE size{};
  } wanted_;
  unsigned generations_ = 0;
  bool scaling_ = false;
  std::unique_ptr<Worker> scaler_;
  std::vector<std::unique_ptr<Worker>> ending_;
  std::optional<std::string> start_problem_;
};

}  // namespace sk
