/*
 * Repeats a mouse click or a key press at an interval until it is switched off. toggle() flips the
 * running check box, which is itself the on/off state, and starts or stops both the ticker and a
 * playback run. Each tick comes back through the main window's messages to on_tick(), and tick()
 * reads the page's controls afresh before sending input through a gate tied to the run. attach()
 * has to come before the first toggle(), which uses the ticker without testing it.
 */
#include "app/auto_clicker_win.h"

#include "input/keys.h"
#include "repeat/rules.h"
#include "repeat/texts.h"
#include "support/sound.h"
#include "support/text.h"
#include "ui/controls.h"
#include "ui/dialog_win.h"

namespace sk {

using ui::is_checked;
using ui::set_check;

// The ticker is given the main window's handle, so the window must already exist.
void AutoClicker::attach() {
  ticker_ = std::make_unique<repeat::Ticker>(window_.hwnd(), kTickMessage);
  title_colour_ = repeat::kClickIdle;
}

// Its page exists once it has run: the side bar's look at an unmade page is "not running".
bool AutoClicker::running() const {
  HWND box = window_.made_control(IDC_CLICK_RUNNING);
  return box && is_checked(box);
}

// A tick message counts as handled even when on_tick() drops it as stale.
bool AutoClicker::on_main_message(UINT msg, WPARAM wp, LPARAM) {
  if (msg != kTickMessage) return false;
  on_tick(wp);
  return true;
}

void AutoClicker::start() {
  // The settings are read when the callback runs, because the controls it fills belong to a page
  // that may not be made yet.
  window_.when_made(IDC_CLICK_MOUSE, [this] {
    const auto& st = window_.settings();
    const bool mouse = st.on(settings::Key::ClickType);
    set_check(window_.control(IDC_CLICK_MOUSE), mouse);
    set_check(window_.control(IDC_CLICK_KEYBOARD), !mouse);
    // A saved name that matches no item leaves the list's selection as it was.
    if (auto i = repeat::click_item_index(st.text(settings::Key::ClickMouse)))
      SendMessageW(window_.control(IDC_CLICK_BUTTON), CB_SETCURSEL, static_cast<WPARAM>(*i), 0);
    window_.set_text(IDC_CLICK_KEY, st.text(settings::Key::ClickKeyboard));
    window_.set_text(IDC_CLICK_INTERVAL, st.text(settings::Key::ClickTimer));
  });
}

void AutoClicker::toggle() {
  if (window_.exiting()) return;
  // Has to be read before the next line changes the check box that running() looks at.
  const bool start = !running();
  set_check(window_.control(IDC_CLICK_RUNNING), start);
  if (run_) run_->stop();
  if (start) {
    // Each start gets a new run, so a tick still holding the old, stopped one cannot become live
    // again.
    run_ = std::make_shared<playback::Run>();
    // The interval is read only here; mode, button and key at every tick.
    ticker_->start(repeat::click_interval_ms(window_.control_text(IDC_CLICK_INTERVAL)));
  } else {
    ticker_->stop();
  }
  shell_.running_changed(start);
  sound::play(start ? sound::Effect::ClickStart : sound::Effect::ClickStop);
  title_colour_ = start ? repeat::kClickRunning : repeat::kClickIdle;
  InvalidateRect(window_.control(IDC_CLICK_TITLE), nullptr, TRUE);
  window_.refresh_side_button(IDC_BTN_DO_LIANDIAN);
}

void AutoClicker::on_tick(WPARAM run) {
  // done() is called only for a tick that was accepted, and only once its input has been sent.
  if (!ticker_ || !ticker_->accept(run)) return;  // posted before a stop
  tick();
  ticker_->done();
}

void AutoClicker::tick() {
  const std::shared_ptr<playback::Run> run = run_;  // a stop and restart inside the tick must not free it
  if (!run || !run->live()) return;
  const int mouse_type = text_to_int(window_.input_type_text(IDC_MOUSE_TYPE));
  const int keyboard_type = text_to_int(window_.input_type_text(IDC_KEYBOARD_TYPE));
  playback::GatedOperations out(*run, input_.with(mouse_type, keyboard_type));
  if (is_checked(window_.control(IDC_CLICK_MOUSE))) {
    HWND list = window_.control(IDC_CLICK_BUTTON);
    auto sel = SendMessageW(list, CB_GETCURSEL, 0, 0);
    // With nothing selected `sel` is CB_ERR (-1), the button becomes 0 and no click is sent.
    if (int button = sel < 0 ? 0 : repeat::click_button(window_.combo_item(IDC_CLICK_BUTTON, static_cast<int>(sel))))
      out.click(button, 1);
  }
  // Tested apart from the mouse mode: with neither button checked, the tick sends nothing.
  if (is_checked(window_.control(IDC_CLICK_KEYBOARD)))
    out.key(keys::code_of(window_.control_text(IDC_CLICK_KEY)), 0);
}

// The field holds the key's name, which tick() turns back into a code with code_of.
void AutoClicker::capture_key(int vk) { window_.set_text(IDC_CLICK_KEY, keys::name_of(vk)); }

void AutoClicker::save() {
  // Each radio button is tested on its own: with neither checked nothing is written for the mode.
  std::vector<std::pair<settings::Key, std::string>> values;
  if (is_checked(window_.control(IDC_CLICK_MOUSE))) values.emplace_back(settings::Key::ClickType, "1");
  if (is_checked(window_.control(IDC_CLICK_KEYBOARD))) values.emplace_back(settings::Key::ClickType, "2");
  auto sel = SendMessageW(window_.control(IDC_CLICK_BUTTON), CB_GETCURSEL, 0, 0);
  values.emplace_back(settings::Key::ClickMouse,
                      sel < 0 ? std::string() : window_.combo_item(IDC_CLICK_BUTTON, static_cast<int>(sel)));
  values.emplace_back(settings::Key::ClickKeyboard, window_.control_text(IDC_CLICK_KEY));
  values.emplace_back(settings::Key::ClickTimer, window_.control_text(IDC_CLICK_INTERVAL));
  // Stops at the first failure; values saved before it stay saved.
  for (const auto& [key, value] : values)
    if (!window_.save_setting(key, value)) return;  // the failure is shown; no success follows it
  window_.message(repeat::texts::kClickSaved, repeat::texts::kWarmTitle, MB_ICONINFORMATION);
}

// Either pointer may still be null, as when the clicker was never started. The check box and title
// are left alone, and toggle() does nothing once the window is exiting.
void AutoClicker::stop_for_exit() {
  if (run_) run_->stop();
  if (ticker_) ticker_->stop();
}

}  // namespace sk
