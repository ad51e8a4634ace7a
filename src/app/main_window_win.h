#pragma once
// The main window: a dialog of class "Raduvoruza_RavAvu_rure" holding the side bar, the tab control
// `选择夹1` with its ten pages, and the status log `debug`. It owns the window, the page table and
// the exit sequence, and routes messages; each feature area is a class of its own that owns its
// controls' handlers and its runner.
#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/action_list_win.h"
#include "app/cloud_scripts_win.h"
#include "app/desktops_win.h"
#include "app/extensions_win.h"
#include "app/guards_win.h"
#include "app/hangup_win.h"
#include "app/launcher_win.h"
#include "app/notices_win.h"
#include "app/program_values.h"
#include "app/repeaters_win.h"
#include "app/runner_hotkeys_win.h"
#include "app/scheduler_win.h"
#include "app/script_library_win.h"
#include "app/settings.h"
#include "app/side_bar_win.h"
#include "app/status_log_win.h"
#include "app/tray_win.h"
#include "app/music_win.h"
#include "app/welcome_win.h"
#include "app/window_presentation_win.h"
#include "editor/editor_win.h"
#include "input/enhanced_win.h"
#include "tools/window_tools_win.h"
#include "support/ui_call_win.h"

namespace sk {

class Page;

class MainWindow {
 public:
  static constexpr int kPageCount = 10;
  // How long the exit waits for the runners' threads before it ends the process regardless.
  static constexpr DWORD kExitWaitMs = 1500;

  MainWindow(ProgramValues& values, EnhancedInput& enhanced);
  ~MainWindow();

  bool create();  // loads the template; runs the creation sequence
  HWND hwnd() const { return hwnd_; }
  HWND control(int id) const;  // any named control of the window or its pages
  const ProgramValues& values() const { return values_; }
  const settings::Store& settings() const { return settings_; }
  EditStatusLog& log() { return *log_; }
  const UiDispatcher& ui() const { return ui_; }
  bool initializing() const { return initializing_; }
  // True from the first step of the exit on: toggles and starts refuse.
  bool exiting() const { return exiting_; }

  // The feature areas.
  ActionList& action_list() { return action_list_; }
  ScriptLibrary& library() { return library_; }
  HangupController& hangup() { return hangup_; }
  RunGuards& guards() { return guards_; }
  Scheduler& scheduler() { return scheduler_; }
  AutoClicker& clicker() { return clicker_; }
  KeyPresser& presser() { return presser_; }
  RunnerHotkeys& hotkeys() { return hotkeys_; }
  TrayIcon& tray() { return tray_; }
  WindowPresentation& presentation() { return presentation_; }
  Launcher& launcher() { return *launcher_; }
  // The four desktops' menu captions, the current one marked; nothing while the desktops are unusable.
  std::optional<std::array<std::string, 4>> desktop_captions() const;
  void switch_desktop(int desktop);
  ScriptEditor& editor() { return editor_; }
  Desktops& desktops() { return desktops_; }
  ExtensionCentre& extensions() { return extensions_; }
  CloudScripts& cloud() { return cloud_; }
  // What the window tools need of this window.
  tools::Shell tools_shell();
  void open_recorder();

  void show_page(int index);
  // The keyboard focus never rests on a hidden control (the dialog-key handling would search for a
  // mnemonic forever); call before handing a key to the dialog manager.
  void keep_focus_visible();

  void set_text(int id, std::string_view utf8);
  std::string control_text(int id) const;
  std::string combo_item(int id, int index) const;
  void refresh_side_button(int id) { InvalidateRect(GetDlgItem(hwnd_, id), nullptr, FALSE); }
  void set_topmost(bool on);
  // A message box owned by the main window; always-on-top is switched off first where asked.
  int message(std::string_view text, std::string_view title, UINT flags, bool drop_topmost = false);
  void open_movie_page();

  // A setting written at once. A failure is reported (a message box naming the file, or for writes
  // made at every keystroke a log line) and gives false; no success message may follow it.
  enum class Report { Box, Log };
  bool save_setting(settings::Key key, std::string_view value, int slot = 0, Report report = Report::Box);
  bool erase_setting(settings::Key key, int slot = 0, Report report = Report::Box);

  void stop_all() { hangup_.stop_all(); }
  // Every way out ends here: stops taking new work, stops every runner, waits for their threads with
  // a bound, removes the tray icon and ends the message loop (or the process, when a thread would not
  // end). Callable from any handler on the UI thread; a second call does nothing.
  void exit_program();
  int exit_code() const { return 0; }

 private:
  static INT_PTR CALLBACK dialog_proc(HWND, UINT, WPARAM, LPARAM);
  INT_PTR on_message(UINT msg, WPARAM wp, LPARAM lp);
  void on_created();
  void create_pages();
  void layout_pages();
  bool side_button_running(int id);
  void report_write_failure(Report report);

  ProgramValues& values_;
  EnhancedInput& enhanced_;
  settings::Store settings_;
  UiDispatcher ui_;
  HWND hwnd_ = nullptr;
  std::unique_ptr<EditStatusLog> log_;
  std::array<std::unique_ptr<Page>, kPageCount> pages_;
  std::unordered_map<int, HWND> controls_;
  TrayIcon tray_;
  std::unique_ptr<Launcher> launcher_ = make_launcher();
  WindowPresentation presentation_{*this};
  SideBar side_bar_;
  ActionList action_list_;
  RunnerHotkeys hotkeys_{*this};
  ScriptLibrary library_{*this};
  ScriptEditor editor_{*this};
  UiInput ui_input_;
  RunGuards guards_{*this};
  Scheduler scheduler_{*this};
  HangupController hangup_;
  AutoClicker clicker_;
  KeyPresser presser_;
  Desktops desktops_{*this};
  NoticeIndicator notice_;
  ExtensionCentre extensions_{*this};
  CloudScripts cloud_{*this};
  WelcomeWindow welcome_;
  MusicWindow music_;
  int current_page_ = 0;
  bool activated_ = false;  // the first activation has been handled
  bool initializing_ = true;
  bool exiting_ = false;
  bool destroying_ = false;
  bool topmost_ = false;
};

}  // namespace sk
