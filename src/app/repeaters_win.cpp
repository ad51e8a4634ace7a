/*
 * Runs two repeaters from the main window's controls: one clicks or taps on posted ticks, the
 * other taps up to eight keys through window timers or one worker thread per slot. Each start
 * creates a new playback::Run that gates all output of that start, and each stop closes the gate,
 * so ticks, timers and workers left over from an earlier start send nothing more. Controls are
 * read on the UI thread; workers go through the shell's UI call for them. Stopping does not wait
 * for threads, which is left to finish.
 */
#include "app/repeaters_win.h"

#include <commctrl.h>

#include <stop_token>

#include "app/controls.h"
#include "app/main_window_win.h"
#include "app/runner_hotkeys_win.h"
#include "input/enhanced_win.h"
#include "input/keys.h"
#include "repeat/rules.h"
#include "repeat/slot_worker.h"
#include "repeat/texts.h"
#include "support/local_clock_win.h"
#include "support/sound.h"
#include "support/text.h"
#include "support/worker_win.h"

namespace sk {
namespace {

// Slots count from 1, and the arithmetic needs the eight control identifiers of each kind to be
// consecutive: slot 3 is the first identifier plus 2.
int key_id(int slot) { return IDC_PRESS_KEY_1 + slot - 1; }
int interval_id(int slot) { return IDC_PRESS_INTERVAL_1 + slot - 1; }
int switch_id(int slot) { return IDC_PRESS_SWITCH_1 + slot - 1; }

bool is_checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void set_check(HWND button, bool on) { SendMessageW(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

LRESULT CALLBACK capture_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  // The callback is the heap object made in capture_keys; the subclass owns it until WM_NCDESTROY.
  auto* on_key_up = reinterpret_cast<std::function<void(int)>*>(data);
  switch (msg) {
    case WM_GETDLGCODE:
      // Asks the dialog manager to leave Tab, Enter, Esc and the arrow keys to this control, in
      // addition to what the edit control wants itself.
      return DefSubclassProc(hwnd, msg, wp, lp) | DLGC_WANTALLKEYS;
    // No key reaches the edit control or the system: the edit control hands Enter to the dialog's
    // default button, and the system turns a released Alt or F10 into the menu loop, which also
    // eats the next key.
    case WM_KEYUP:
    case WM_SYSKEYUP:
      (*on_key_up)(static_cast<int>(wp));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
      return 0;
    case WM_NCDESTROY:
      // The subclass comes off before its data is freed, so no later message can arrive with a
      // dangling pointer. The message itself still goes on down the chain.
      RemoveWindowSubclass(hwnd, &capture_proc, 1);
      delete on_key_up;
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

void capture_keys(HWND edit, std::function<void(int vk)> on_key_up) {
  auto* data = new std::function<void(int)>(std::move(on_key_up));
  // If the subclass was not installed, no WM_NCDESTROY will come to free the callback, so it is
  // freed here.
  if (!SetWindowSubclass(edit, &capture_proc, 1, reinterpret_cast<DWORD_PTR>(data))) delete data;
}

UiInput::UiInput(EnhancedInput& component) : enhanced_(component) {}

input::Operations& UiInput::with(int mouse_type, int keyboard_type) {
  // The same router is returned each time, so the types of the latest call apply to everyone
  // holding the reference. Callers fetch it anew for each tick or press.
  router_.set_types(mouse_type, keyboard_type);
  return router_;
}

// ---- Auto-clicker ---------------------------------------------------------------------------------

void AutoClicker::attach(HWND main_window) {
  ticker_ = std::make_unique<repeat::Ticker>(main_window, kTickMessage);
  title_colour_ = repeat::kClickIdle;
}

// The check box itself holds the running state; there is no separate flag that could drift from
// it.
bool AutoClicker::running() const { return is_checked(shell_.control(IDC_CLICK_RUNNING)); }

void AutoClicker::load() {
  const auto& st = shell_.settings();
  const bool mouse = st.on(settings::Key::ClickType);
  set_check(shell_.control(IDC_CLICK_MOUSE), mouse);
  set_check(shell_.control(IDC_CLICK_KEYBOARD), !mouse);
  // A stored name that matches no item leaves the list's selection as it is.
  if (auto i = repeat::click_item_index(st.text(settings::Key::ClickMouse)))
    SendMessageW(shell_.control(IDC_CLICK_BUTTON), CB_SETCURSEL, static_cast<WPARAM>(*i), 0);
  shell_.set_text(IDC_CLICK_KEY, st.text(settings::Key::ClickKeyboard));
  shell_.set_text(IDC_CLICK_INTERVAL, st.text(settings::Key::ClickTimer));
}

void AutoClicker::toggle() {
  if (shell_.exiting()) return;
  const bool start = !running();
  set_check(shell_.control(IDC_CLICK_RUNNING), start);
  // The old gate closes on start as well as on stop, before a new one can take its place.
  if (run_) run_->stop();
  if (start) {
    // A new Run, not a reopened one: a tick still holding the stopped Run must stay silent after a
    // quick restart.
    run_ = std::make_shared<playback::Run>();
    // The interval is read only here; mode, button and key at every tick.
    ticker_->start(repeat::click_interval_ms(shell_.control_text(IDC_CLICK_INTERVAL)));
  } else {
    ticker_->stop();
  }
  shell_.hotkeys().set_running(RunnerHotkeys::Click, start);
  sound::play(start ? sound::Effect::ClickStart : sound::Effect::ClickStop);
  title_colour_ = start ? repeat::kClickRunning : repeat::kClickIdle;
  InvalidateRect(shell_.control(IDC_CLICK_TITLE), nullptr, TRUE);
  shell_.refresh_side_button(IDC_BTN_DO_LIANDIAN);
}

void AutoClicker::on_tick(WPARAM run) {
  // Each accepted tick is paired with done() below, so tick() has to come back here by a normal
  // return.
  if (!ticker_ || !ticker_->accept(run)) return;  // posted before a stop
  tick();
  ticker_->done();
}

void AutoClicker::tick() {
  const std::shared_ptr<playback::Run> run = run_;  // a stop and restart inside the tick must not free it
  if (!run || !run->live()) return;
  const int mouse_type = text_to_int(shell_.control_text(IDC_MOUSE_TYPE));
  const int keyboard_type = text_to_int(shell_.control_text(IDC_KEYBOARD_TYPE));
  // Output passes the gate of the Run captured above, so a stop arriving in the middle of this
  // tick also holds back the rest of it.
  playback::GatedOperations out(*run, input_.with(mouse_type, keyboard_type));
  if (is_checked(shell_.control(IDC_CLICK_MOUSE))) {
    HWND list = shell_.control(IDC_CLICK_BUTTON);
    auto sel = SendMessageW(list, CB_GETCURSEL, 0, 0);
    // Button 0 means nothing to click; it results from an empty selection or from an item that
    // click_button does not map to a button.
    if (int button = sel < 0 ? 0 : repeat::click_button(shell_.combo_item(IDC_CLICK_BUTTON, static_cast<int>(sel))))
      out.click(button, 1);
  }
  if (is_checked(shell_.control(IDC_CLICK_KEYBOARD)))
    out.key(keys::code_of(shell_.control_text(IDC_CLICK_KEY)), 0);
}

void AutoClicker::capture_key(int vk) { shell_.set_text(IDC_CLICK_KEY, keys::name_of(vk)); }

void AutoClicker::save() {
  // Each radio button is tested on its own: with neither checked nothing is written for the mode.
  std::vector<std::pair<settings::Key, std::string>> values;
  if (is_checked(shell_.control(IDC_CLICK_MOUSE))) values.emplace_back(settings::Key::ClickType, "1");
  if (is_checked(shell_.control(IDC_CLICK_KEYBOARD))) values.emplace_back(settings::Key::ClickType, "2");
  auto sel = SendMessageW(shell_.control(IDC_CLICK_BUTTON), CB_GETCURSEL, 0, 0);
  values.emplace_back(settings::Key::ClickMouse,
                      sel < 0 ? std::string() : shell_.combo_item(IDC_CLICK_BUTTON, static_cast<int>(sel)));
  values.emplace_back(settings::Key::ClickKeyboard, shell_.control_text(IDC_CLICK_KEY));
  values.emplace_back(settings::Key::ClickTimer, shell_.control_text(IDC_CLICK_INTERVAL));
  // Values are saved in list order up to the first failure; those before it have already been
  // handed to save_setting and are not taken back.
  for (const auto& [key, value] : values)
    if (!shell_.save_setting(key, value)) return;  // the failure is shown; no success follows it
  shell_.message(repeat::texts::kClickSaved, repeat::texts::kWarmTitle, MB_ICONINFORMATION);
}

void AutoClicker::stop_for_exit() {
  // Both pointers can still be null here: the ticker before attach, the run before the first
  // start.
  if (run_) run_->stop();
  if (ticker_) ticker_->stop();
}

// ---- Auto key-presser ------------------------------------------------------------------------------

KeyPresser::KeyPresser(MainWindow& shell, EnhancedInput& component, UiInput& input)
    : shell_(shell), component_(component), input_(input) {
  colours_.fill(repeat::kSlotOff);
}

KeyPresser::~KeyPresser() {
  // Stopping comes first, since finish waits only for workers already moved to the ending list,
  // here for at most 2000 ms.
  stop_for_exit();
  finish(2000);
}

void KeyPresser::load() {
  const auto& st = shell_.settings();
  running_ = false;
  // The interval and key boxes are filled before the switches, because the switch decision below
  // reads both texts back from the controls.
  for (int n = 1; n <= kSlots; ++n) shell_.set_text(interval_id(n), st.text(settings::Key::SlotTimer, n));
  for (int n = 1; n <= kSlots; ++n) shell_.set_text(key_id(n), st.text(settings::Key::SlotKey, n));
  for (int n = 1; n <= kSlots; ++n)
    if (repeat::slot_switch_at_load(st.text(settings::Key::SlotBox, n), shell_.control_text(key_id(n)),
                                    shell_.control_text(interval_id(n))))
      set_check(shell_.control(switch_id(n)), true);
}

// Written at every change of the box; a failure goes to the log, not into a box at every keystroke.
void KeyPresser::key_changed(int slot) {
  // Changes made while the window is being set up, such as those from load, are not written back
  // to the settings.
  if (!shell_.initializing())
    shell_.save_setting(settings::Key::SlotKey, shell_.control_text(key_id(slot)), slot, MainWindow::Report::Log);
}

void KeyPresser::interval_changed(int slot) {
  if (!shell_.initializing())
    shell_.save_setting(settings::Key::SlotTimer, shell_.control_text(interval_id(slot)), slot,
                        MainWindow::Report::Log);
}

void KeyPresser::capture_key(int slot, int vk) { shell_.set_text(key_id(slot), keys::name_of(vk)); }

void KeyPresser::switch_clicked(int slot) {
  HWND box = shell_.control(switch_id(slot));
  // The rule gets the box's state after the click and may overrule it, so its answer is put back
  // into the box. An "off" slot is stored by erasing the setting, not by writing 0.
  auto outcome = repeat::slot_switch_clicked(shell_.control_text(key_id(slot)),
                                             shell_.control_text(interval_id(slot)), is_checked(box));
  set_check(box, outcome.checked);
  if (outcome.store_box) shell_.save_setting(settings::Key::SlotBox, "1", slot, MainWindow::Report::Log);
  else shell_.erase_setting(settings::Key::SlotBox, slot, MainWindow::Report::Log);
}

void KeyPresser::mode_changed() {
  auto sel = SendMessageW(shell_.control(IDC_PRESS_MODE), CB_GETCURSEL, 0, 0);
  // The new mode is only stored. timer_mode_ stays as it was, so a run in progress is still
  // stopped by the method that started it.
  if (shell_.save_setting(settings::Key::LiandianMode, sel == 0 ? "0" : "1"))
    shell_.message(repeat::texts::kModeSaved, repeat::texts::kWarmTitle, MB_ICONINFORMATION);
}

void KeyPresser::set_running(bool on) {
  running_ = on;
  shell_.hotkeys().set_running(RunnerHotkeys::Press, on);
  shell_.refresh_side_button(IDC_BTN_DO_LIANAN);
}

void KeyPresser::toggle() {
  if (shell_.exiting()) return;
  if (!running_) {
    // The gate must exist before timers or workers start: press returns at once without a live
    // one, and each worker copies the pointer when it is created.
    run_ = std::make_shared<playback::Run>();
    set_running(true);
    shell_.log().append(timer_mode_ ? repeat::texts::timer_start_line(local_now())
                                    : repeat::texts::thread_start_line(local_now()));
    sound::play(sound::Effect::PressStart);
    if (timer_mode_) start_timers();
    else start_workers();
    return;
  }
  // The flag drops before the timers are stopped, so on_timer ignores whatever still arrives.
  set_running(false);
  if (timer_mode_) stop_timers();
  else stop_workers();
  sound::play(sound::Effect::PressStop);
  shell_.log().append(timer_mode_ ? repeat::texts::timer_stop_line(local_now())
                                  : repeat::texts::thread_stop_line(local_now()));
}

void KeyPresser::start_timers() {
  for (int n = 1; n <= kSlots; ++n) {
    // A period of 0 stands for a slot that is switched off, and its timer is then killed rather
    // than set. The interval is read only at the start, while press reads the key each time.
    const UINT period = is_checked(shell_.control(switch_id(n)))
                            ? repeat::slot_period_ms(shell_.control_text(interval_id(n)))
                            : 0;
    const UINT_PTR timer = static_cast<UINT_PTR>(IDT_PRESS_1 + n - 1);
    if (period > 0) SetTimer(shell_.hwnd(), timer, period, nullptr);
    else KillTimer(shell_.hwnd(), timer);
  }
}

void KeyPresser::stop_timers() {
  if (run_) run_->stop();
  // KillTimer does not remove WM_TIMER messages already in the queue; the closed gate and the
  // check in on_timer stop those from pressing.
  for (int n = 1; n <= kSlots; ++n) KillTimer(shell_.hwnd(), static_cast<UINT_PTR>(IDT_PRESS_1 + n - 1));
}

void KeyPresser::on_timer(int slot) {
  if (!running_ || !timer_mode_) return;
  press(slot);
}

void KeyPresser::press(int slot) {
  // The local copy keeps the Run alive if a stop and restart replaces run_ while the key is being
  // sent.
  const std::shared_ptr<playback::Run> run = run_;
  if (!run || !run->live()) return;
  const int keyboard_type = text_to_int(shell_.control_text(IDC_KEYBOARD_TYPE));
  // Only a key is sent, so the mouse type is a filler 0.
  playback::GatedOperations(*run, input_.with(0, keyboard_type)).key(keys::code_of(shell_.control_text(key_id(slot))), 0);
}

void KeyPresser::start_workers() {
  // Frees workers of earlier runs that have ended by now; those still winding down stay in the
  // list beside the new ones.
  std::erase_if(ending_, [](const std::unique_ptr<Worker>& w) { return !w->running(); });
  for (int n = 1; n <= kSlots; ++n) {
    COLORREF colour = repeat::kSlotOff;
    if (is_checked(shell_.control(switch_id(n)))) {
      auto w = std::make_unique<Worker>();
      MainWindow& shell = shell_;
      EnhancedInput& component = component_;
      // The worker shares ownership of its Run, so a restart that replaces run_ does not affect
      // it. The shell and the component are held by reference and must outlive the thread.
      bool made = w->start([run = run_, &shell, &component, n] {
        // The slot's controls, read on the UI thread before each press.
        struct Host final : repeat::SlotHost {
          MainWindow& shell;
          int n;
          Host(MainWindow& s, int slot) : shell(s), n(slot) {}
          repeat::SlotReading read() override {
            repeat::SlotReading r;
            // The lambda writes to the local r, so the call must have finished with it before read
            // returns.
            shell.ui().call([&] {
              r = {shell.control_text(IDC_KEYBOARD_TYPE), shell.control_text(key_id(n)),
                   shell.control_text(interval_id(n))};
            });
            return r;
          }
        } host(shell, n);
        // Every worker builds its own sink, back ends and router, because UiInput's router has its
        // types changed on the UI thread. The sink also gets the run's stop token.
        input::SystemSink sink(run->token());
        input::NormalBackend normal(sink);
        input::EnhancedBackend enhanced(component);
        input::BackendRouter router(normal, enhanced);
        input::QpcClock clock;
        input::PreciseWaiter waiter;
        repeat::press_slot(host, router, *run, clock, waiter);
      });
      if (made) {
        shell_.log().append(repeat::texts::worker_line(
            n, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(w->handle()))));
        colour = repeat::kSlotStarted;
        workers_[static_cast<size_t>(n - 1)] = std::move(w);
      } else {
        shell_.log().append(repeat::texts::worker_line(n, 0));
        colour = repeat::kSlotFailed;
      }
    }
    // Switched-off slots are recoloured too, which clears a started or failed colour left by the
    // previous run. The new colour is stored before the repaint is requested.
    colours_[static_cast<size_t>(n - 1)] = colour;
    InvalidateRect(shell_.control(key_id(n)), nullptr, TRUE);
  }
}

void KeyPresser::stop_workers() {
  // The gate's stop returns once no press is under way; the workers wake and end on their own, and
  // the UI thread does not wait for them.
  if (run_) run_->stop();
  // Moving a worker out leaves its slot null, so a second stop finds nothing to move and the next
  // start finds the slots free.
  for (auto& w : workers_)
    if (w) ending_.push_back(std::move(w));
}

void KeyPresser::stop_for_exit() {
  // Both kinds are stopped whatever the mode, which does no harm to the one not in use: killing an
  // absent timer just fails, and null slots are skipped.
  stop_timers();
  stop_workers();
  running_ = false;
}

bool KeyPresser::finish(DWORD timeout_ms) {
  std::list<std::unique_ptr<Worker>> waiting;
  // The wait serves messages, and a handler run by one may change ending_. Taking the list out
  // first keeps the wait's own list untouched by that.
  waiting.swap(ending_);
  const bool all = wait_each(waiting, timeout_ms, [](auto& w) -> Worker& { return *w; });
  // Workers left in the local list go back beside those added during the wait, and then the ones
  // that have ended are freed.
  ending_.splice(ending_.end(), waiting);
  std::erase_if(ending_, [](const std::unique_ptr<Worker>& w) { return !w->running(); });
  return all;
}

}  // namespace sk
