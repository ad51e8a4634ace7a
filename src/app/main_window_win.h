#pragma once
// The main window: a dialog of class "Raduvoruza_RavAvu_rure" holding the side bar, the tab control
// `选择夹1` with its ten pages, and the status log `debug`.
#include <windows.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/action_list_win.h"
#include "app/playback_win.h"
#include "app/program_values.h"
#include "app/repeaters_win.h"
#include "app/tray_win.h"
#include "app/settings.h"
#include "app/status_log_win.h"
#include "input/enhanced_win.h"
#include "support/ui_call_win.h"

namespace sk {

class Page;

class MainWindow {
 public:
  static constexpr int kPageCount = 10;

  MainWindow(ProgramValues& values, EnhancedInput& enhanced);
  ~MainWindow();

  bool create();  // loads the template; runs the creation sequence
  HWND hwnd() const { return hwnd_; }
  HWND control(int id) const;  // any named control of the window or its pages
  const ProgramValues& values() const { return values_; }
  const settings::Store& settings() const { return settings_; }
  StatusLog& log() { return *log_; }
  const UiDispatcher& ui() const { return ui_; }
  bool initializing() const { return initializing_; }

  void show_page(int index);
  ActionList& action_list() { return action_list_; }
  // The selected playback order of 组合框_循环类型, kept for the playback thread; call after every
  // change of the selection.
  void order_changed();
  int order() const { return order_.load(); }

  // The script library on the programming page.
  int list_scripts();                       // refills the drop-down, no selection; returns the count
  void load_script(std::string_view name);  // rows and repeat count from the file
  void delete_current_script();
  int select_script_by_name(std::string_view name);
  // Drop-down changes of the hang-up and auto-click keys: held in memory, in force from the next start.
  void set_hangup_code(int code) { hangup_code_ = code; }
  void set_click_code(int code) { click_code_ = code; }
  AutoClicker& clicker() { return *clicker_; }
  KeyPresser& presser() { return *presser_; }
  void toggle_click();  // the auto-clicker's toggle: hotkey and tray menu
  void toggle_press();  // the key-presser's toggle in the mode read at start-up
  void set_text(int id, std::string_view utf8);
  std::string combo_item(int id, int index) const;
  void refresh_side_button(int id) { InvalidateRect(GetDlgItem(hwnd_, id), nullptr, FALSE); }
  void stop_all();
  void toggle_hangup();  // the hang-up runner's toggle: button, hotkey and tray menu
  void exit_program();
  void set_topmost(bool on);
  std::string control_text(int id) const;
  // The imgbox picture: 0 idle, 1 generic mode, 2 programming mode.
  void set_running_picture(int picture);
  void draw_imgbox(const DRAWITEMSTRUCT& d);
  // A message box owned by the main window; always-on-top is switched off first where asked.
  int message(std::string_view text, std::string_view title, UINT flags, bool drop_topmost = false);

 private:
  static INT_PTR CALLBACK dialog_proc(HWND, UINT, WPARAM, LPARAM);
  INT_PTR on_message(UINT msg, WPARAM wp, LPARAM lp);
  void on_created();
  void create_pages();
  void layout_pages();
  void draw_side_button(const DRAWITEMSTRUCT& d);
  void register_hotkeys();
  std::vector<std::string> script_items() const;
  bool side_button_running(int id) const;

  ProgramValues& values_;
  EnhancedInput& enhanced_;
  settings::Store settings_;
  UiDispatcher ui_;
  HWND hwnd_ = nullptr;
  std::unique_ptr<EditStatusLog> log_;
  std::array<std::unique_ptr<Page>, kPageCount> pages_;
  std::unordered_map<int, HWND> controls_;
  ActionList action_list_;
  TrayIcon tray_;
  std::unique_ptr<HangupRunner> hangup_;
  UiInput ui_input_;
  std::unique_ptr<AutoClicker> clicker_;
  std::unique_ptr<KeyPresser> presser_;
  std::atomic<int> order_{-1};
  int running_picture_ = 0;
  int current_page_ = 0;
  bool initializing_ = true;
  bool exiting_ = false;
  bool topmost_ = false;
  int hangup_code_ = 0, click_code_ = 0, press_code_ = 0;
  std::string hangup_key_name_;  // empty when the hang-up hotkey failed to register
  HFONT side_font_ = nullptr;
};

}  // namespace sk
