#pragma once
// What any feature may ask of the main window: its controls and their texts, its message boxes and
// page switch, the settings file, the status log and the way onto the UI thread. Nothing here names a
// feature: what one feature needs of another is a named operation of that feature's own shell, filled
// in by the main window, so the calls between features can be read in one place.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "support/ui_call_win.h"
#include "ui/settings.h"

namespace sk {

class EditStatusLog;

namespace ui {

class Window {
 public:
  // How a failed settings write is reported: a message box naming the file, or for writes made at
  // every keystroke a log line.
  enum class Report { Box, Log };

  virtual HWND hwnd() const = 0;
  virtual HWND control(int id) const = 0;  // any named control of the window or its pages
  // The control only if its page has been made: for looks that must not make a page.
  virtual HWND made_control(int id) const = 0;
  // Runs fill now when the page holding control_id exists, else right after that page is made and
  // before anyone gets its controls: what a feature shows on a page not made yet. Fills run in the
  // order queued, with initializing() true.
  virtual void when_made(int control_id, std::function<void()> fill) = 0;
  virtual const settings::Store& settings() const = 0;
  virtual EditStatusLog& log() = 0;
  virtual const UiDispatcher& ui() const = 0;
  virtual bool initializing() const = 0;  // the creation sequence is still filling the controls
  virtual bool exiting() const = 0;       // true from the first step of the exit on
  virtual void set_topmost(bool on) = 0;
  // A message box owned by the main window; always-on-top is switched off first where asked.
  virtual int message(std::string_view text, std::string_view title, UINT flags, bool drop_topmost) = 0;
  int message(std::string_view text, std::string_view title, UINT flags) { return message(text, title, flags, false); }
  // A setting written at once. A failure is reported and gives false; no success message may follow.
  virtual bool save_setting(settings::Key key, std::string_view value, int slot, Report report) = 0;
  virtual bool erase_setting(settings::Key key, int slot, Report report) = 0;
  bool save_setting(settings::Key key, std::string_view value, int slot = 0) {
    return save_setting(key, value, slot, Report::Box);
  }
  virtual void show_page(int index) = 0;
  virtual void refresh_side_button(int id) = 0;

  void set_text(int id, std::string_view utf8);
  std::string control_text(int id) const;
  // The mouse or keyboard type box (IDC_MOUSE_TYPE, IDC_KEYBOARD_TYPE) without making its page: every
  // change of the box is stored, so the stored value stands in until then.
  std::string input_type_text(int id) const;
  std::string combo_item(int id, int index) const;

 protected:
  ~Window() = default;
};

}  // namespace ui
}  // namespace sk
