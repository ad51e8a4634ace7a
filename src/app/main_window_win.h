#pragma once
// The main window: a dialog of class "Raduvoruza_RavAvu_rure" holding the side bar, the tab control
// `选择夹1` with its ten pages, and the status log `debug`. It owns the window, the page table, the
// features (made and wired together in main_window_win.cpp, run from one table there) and the exit
// sequence, and routes messages. Features see it only as a ui::Window.
#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>
#include <string>
#include <unordered_map>

#include "app/program_values.h"
#include "support/ui_call_win.h"
#include "ui/settings.h"
#include "ui/window_win.h"

namespace sk {

class EditStatusLog;
class EnhancedInput;
class Page;
struct Features;

class MainWindow final : public ui::Window {
 public:
  static constexpr int kPageCount = 10;
  // How long the exit waits for the runners' threads before it ends the process regardless.
  static constexpr DWORD kExitWaitMs = 1500;

  MainWindow(ProgramValues& values, EnhancedInput& enhanced);
  ~MainWindow();

  bool create();  // loads the template; runs the creation sequence
  // The keyboard focus never rests on a hidden control (the dialog-key handling would search for a
  // mnemonic forever); call before handing a key to the dialog manager.
  void keep_focus_visible();
  // Every way out ends here: stops taking new work, stops every runner, waits for their threads with
  // a bound, removes the tray icon and ends the message loop (or the process, when a thread would not
  // end). Callable from any handler on the UI thread; a second call does nothing.
  void exit_program();
  // The user's way out (the exit button, the close box, the tray): unsaved rows are asked about
  // first. Unattended exits (a timed shutdown) go straight to exit_program().
  void exit_asked();
  int exit_code() const { return 0; }

  // ui::Window
  HWND hwnd() const override { return hwnd_; }
  // A control of a page not made yet makes that page (on the UI thread; elsewhere nullptr).
  HWND control(int id) const override;
  HWND made_control(int id) const override;
  void when_made(int control_id, std::function<void()> fill) override;
  const settings::Store& settings() const override { return settings_; }
  EditStatusLog& log() override { return *log_; }
  const UiDispatcher& ui() const override { return ui_; }
  bool initializing() const override { return initializing_ || filling_ > 0; }
  bool exiting() const override { return exiting_; }
  void set_topmost(bool on) override;
  using ui::Window::message;
  int message(std::string_view text, std::string_view title, UINT flags, bool drop_topmost) override;
  using ui::Window::save_setting;
  bool save_setting(settings::Key key, std::string_view value, int slot, Report report) override;
  bool erase_setting(settings::Key key, int slot, Report report) override;
  void show_page(int index) override;
  void refresh_side_button(int id) override { InvalidateRect(GetDlgItem(hwnd_, id), nullptr, FALSE); }

 private:
  static INT_PTR CALLBACK dialog_proc(HWND, UINT, WPARAM, LPARAM);
  INT_PTR on_message(UINT msg, WPARAM wp, LPARAM lp);
  void on_created();
  void start_features(int step);
  void create_pages();
  // Only the page shown first is made at start; each other one when it is first shown or one of
  // its controls is first asked for, and then filled by what the features queued for it.
  Page* make_page_now(int index) const;
  int page_of(int control_id) const;
  void layout_page(HWND page) const;
  void layout_pages();
  bool side_button_running(int id);
  void open_movie_page();
  void report_write_failure(Report report);

  ProgramValues& values_;
  EnhancedInput& enhanced_;
  settings::Store settings_;
  UiDispatcher ui_;
  HWND hwnd_ = nullptr;
  std::unique_ptr<EditStatusLog> log_;
  std::unique_ptr<Features> features_;
  // Made on demand, from const lookups too.
  mutable std::array<std::unique_ptr<Page>, kPageCount> pages_;
  mutable std::unordered_map<int, HWND> controls_;
  mutable std::array<std::vector<std::function<void()>>, kPageCount> fills_;
  mutable int filling_ = 0;
  std::unordered_map<int, int> page_of_;  // control ID -> page, read from the page templates
  int current_page_ = 0;
  bool activated_ = false;  // the first activation has been handled
  bool first_paint_marked_ = false;
  bool initializing_ = true;
  bool exiting_ = false;
  bool destroying_ = false;
  bool topmost_ = false;
};

}  // namespace sk
