/*
 * Presses the keys of up to eight slots over and over, each at its own interval, from window
 * timers on the UI thread or from one worker thread per slot. toggle() makes a fresh Run, shares
 * it through run_ with the mode in force, and later stops that same Run, which ends the pressing
 * in both modes. The page's controls are filled from the settings when the page is made, and
 * changes are written back. Stopped workers move from workers_ to ending_, where start_workers()
 * or finish() drops them once they have ended.
 */
#include "app/key_presser_win.h"

#include <stop_token>

#include "input/enhanced_win.h"
#include "input/keys.h"
#include "repeat/rules.h"
#include "repeat/slot_worker.h"
#include "repeat/texts.h"
#include "support/local_clock_win.h"
#include "support/sound.h"
#include "support/text.h"
#include "ui/controls.h"
#include "ui/dialog_win.h"
#include "ui/status_log_win.h"

namespace sk {
namespace {

// Slots count from 1 and the ids of a row of controls must be consecutive: slot 3's key box is
// IDC_PRESS_KEY_1 + 2.
int key_id(int slot) { return IDC_PRESS_KEY_1 + slot - 1; }
int interval_id(int slot) { return IDC_PRESS_INTERVAL_1 + slot - 1; }
int switch_id(int slot) { return IDC_PRESS_SWITCH_1 + slot - 1; }

}  // namespace

using ui::is_checked;
using ui::set_check;

KeyPresser::KeyPresser(ui::Window& window, Shell shell, EnhancedInput& component, UiInput& input)
    : window_(window), shell_(std::move(shell)), component_(component), input_(input) {
  colours_.fill(repeat::kSlotOff);
}

// The order matters: finish() waits for the workers in ending_, and stop_for_exit() is what moves
// them there.
KeyPresser::~KeyPresser() {
  stop_for_exit();
  finish(2000);
}

void KeyPresser::start() {
  const auto& st = window_.settings();
  timer_mode_ = st.on(settings::Key::PressTimerMode);
  running_ = false;
  window_.when_made(IDC_PRESS_MODE, [this] {
    // Fetched again because this lambda may run long after start() has returned.
    const auto& st = window_.settings();
    SendMessageW(window_.control(IDC_PRESS_MODE), CB_SETCURSEL, timer_mode_ ? 1 : 0, 0);
    for (int n = 1; n <= kSlots; ++n) window_.set_text(interval_id(n), st.text(settings::Key::SlotTimer, n));
    for (int n = 1; n <= kSlots; ++n) window_.set_text(key_id(n), st.text(settings::Key::SlotKey, n));
    // Comes after both texts are set, since the switch is decided from what the boxes now hold as
    // well as from the stored value.
    for (int n = 1; n <= kSlots; ++n)
      if (repeat::slot_switch_at_load(st.text(settings::Key::SlotBox, n), window_.control_text(key_id(n)),
                                      window_.control_text(interval_id(n))))
        set_check(window_.control(switch_id(n)), true);
  });
}

// Written at every change of the box; a failure goes to the log, not into a box at every keystroke.
void KeyPresser::key_changed(int slot) {
  if (!window_.initializing())
    window_.save_setting(settings::Key::SlotKey, window_.control_text(key_id(slot)), slot, ui::Window::Report::Log);
}

void KeyPresser::interval_changed(int slot) {
  if (!window_.initializing())
    window_.save_setting(settings::Key::SlotTimer, window_.control_text(interval_id(slot)), slot,
                        ui::Window::Report::Log);
}

// The box holds the key's name, not its code; press() turns the name back with keys::code_of.
void KeyPresser::capture_key(int slot, int vk) { window_.set_text(key_id(slot), keys::name_of(vk)); }

// The rule may overturn the click, so the box is set again from its outcome. A switch that is not
// to be stored has its entry erased rather than written as "0".
void KeyPresser::switch_clicked(int slot) {
  HWND box = window_.control(switch_id(slot));
  auto outcome = repeat::slot_switch_clicked(window_.control_text(key_id(slot)),
                                             window_.control_text(interval_id(slot)), is_checked(box));
  set_check(box, outcome.checked);
  if (outcome.store_box) window_.save_setting(settings::Key::SlotBox, "1", slot, ui::Window::Report::Log);
  else window_.erase_setting(settings::Key::SlotBox, slot, ui::Window::Report::Log);
}

// Leaves timer_mode_ as it is, so a run is stopped the same way it was started; start() reads the
// saved choice at the next program start.
void KeyPresser::mode_changed() {
  auto sel = SendMessageW(window_.control(IDC_PRESS_MODE), CB_GETCURSEL, 0, 0);
  if (window_.save_setting(settings::Key::PressTimerMode, sel == 0 ? "0" : "1"))
    window_.message(repeat::texts::kModeSaved, repeat::texts::kWarmTitle, MB_ICONINFORMATION);
}

// running_ changes before the side button is refreshed, because drawing that button asks
// running().
void KeyPresser::set_running(bool on) {
  running_ = on;
  shell_.running_changed(on);
  window_.refresh_side_button(IDC_BTN_DO_LIANAN);
}

void KeyPresser::toggle() {
  if (window_.exiting()) return;
  if (!running_) {
    // A new Run for each start: workers still ending hold the old one, which stays stopped, so
    // they cannot come back to life with this start.
    run_ = std::make_shared<playback::Run>();
    set_running(true);
    window_.log().append(timer_mode_ ? repeat::texts::timer_start_line(local_now())
                                    : repeat::texts::thread_start_line(local_now()));
    sound::play(sound::Effect::PressStart);
    if (timer_mode_) start_timers();
    else start_workers();
    return;
  }
  set_running(false);
  if (timer_mode_) stop_timers();
  else stop_workers();
  sound::play(sound::Effect::PressStop);
  window_.log().append(timer_mode_ ? repeat::texts::timer_stop_line(local_now())
                                  : repeat::texts::thread_stop_line(local_now()));
}

// A slot that is switched off or has period 0 gets no timer, and one left under its id is removed.
void KeyPresser::start_timers() {
  for (int n = 1; n <= kSlots; ++n) {
    const UINT period = is_checked(window_.control(switch_id(n)))
                            ? repeat::slot_period_ms(window_.control_text(interval_id(n)))
                            : 0;
    const UINT_PTR timer = static_cast<UINT_PTR>(IDT_PRESS_1 + n - 1);
    if (period > 0) SetTimer(window_.hwnd(), timer, period, nullptr);
    else KillTimer(window_.hwnd(), timer);
  }
}

// KillTimer does not take back a WM_TIMER already in the queue; the stopped run and the test in
// on_timer() keep such a late tick from pressing.
void KeyPresser::stop_timers() {
  if (run_) run_->stop();
  for (int n = 1; n <= kSlots; ++n) KillTimer(window_.hwnd(), static_cast<UINT_PTR>(IDT_PRESS_1 + n - 1));
}

// Timer ids map to slots by offset: IDT_PRESS_1 + 2 is slot 3. Other timers return false, so the
// next feature can claim them.
bool KeyPresser::on_main_message(UINT msg, WPARAM wp, LPARAM) {
  if (msg != WM_TIMER || wp < IDT_PRESS_1 || wp >= IDT_PRESS_1 + kSlots) return false;
  on_timer(static_cast<int>(wp - IDT_PRESS_1) + 1);
  return true;
}

void KeyPresser::on_timer(int slot) {
  if (!running_ || !timer_mode_) return;
  press(slot);
}

// The local copy keeps the Run alive for the whole press. Key and keyboard type are read at each
// tick, so an edit counts from the next press.
void KeyPresser::press(int slot) {
  const std::shared_ptr<playback::Run> run = run_;
  if (!run || !run->live()) return;
  const int keyboard_type = text_to_int(window_.input_type_text(IDC_KEYBOARD_TYPE));
  playback::GatedOperations(*run, input_.with(0, keyboard_type)).key(keys::code_of(window_.control_text(key_id(slot))), 0);
}

void KeyPresser::start_workers() {
  // Drops workers from earlier runs that have ended; those still running stay in the list for
  // finish() to wait for.
  std::erase_if(ending_, [](const std::unique_ptr<Worker>& w) { return !w->running(); });
  for (int n = 1; n <= kSlots; ++n) {
    COLORREF colour = repeat::kSlotOff;
    if (is_checked(window_.control(switch_id(n)))) {
      auto w = std::make_unique<Worker>();
      ui::Window& window = window_;
      EnhancedInput& component = component_;
      // The Run is held by shared ownership, but window and component are plain references and
      // must outlive the worker.
      bool made = w->start([run = run_, &window, &component, n] {
        // The slot's controls, read on the UI thread before each press.
        struct Host final : repeat::SlotHost {
          ui::Window& window;
          int n;
          Host(ui::Window& w, int slot) : window(w), n(slot) {}
          repeat::SlotReading read() override {
            repeat::SlotReading r;
            // One call for all three values, so they belong to the same moment and the worker
            // touches no control itself.
            window.ui().call([&] {
              r = {window.input_type_text(IDC_KEYBOARD_TYPE), window.control_text(key_id(n)),
                   window.control_text(interval_id(n))};
            });
            return r;
          }
        } host(window, n);
        input::SystemSink sink(run->token());
        input::NormalBackend normal(sink);
        input::EnhancedBackend enhanced(component);
        input::BackendRouter router(normal, enhanced);
        input::QpcClock clock;
        input::PreciseWaiter waiter;
        repeat::press_slot(host, router, *run, clock, waiter);
      });
      // The handle is logged before w is moved into workers_. A worker that could not start is
      // logged with 0, and the other slots still start.
      if (made) {
        window_.log().append(repeat::texts::worker_line(
            n, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(w->handle()))));
        colour = repeat::kSlotStarted;
        workers_[static_cast<size_t>(n - 1)] = std::move(w);
      } else {
        window_.log().append(repeat::texts::worker_line(n, 0));
        colour = repeat::kSlotFailed;
      }
    }
    colours_[static_cast<size_t>(n - 1)] = colour;
    InvalidateRect(window_.control(key_id(n)), nullptr, TRUE);
  }
}

void KeyPresser::stop_workers() {
  // The gate's stop returns once no press is under way; the workers wake and end on their own, and
  // the UI thread does not wait for them.
  if (run_) run_->stop();
  // The move leaves the entry null, so a second stop, as at exit and again in the destructor, adds
  // nothing twice.
  for (auto& w : workers_)
    if (w) ending_.push_back(std::move(w));
}

void KeyPresser::stop_for_exit() {
  stop_timers();
  stop_workers();
  running_ = false;
}

// The list is swapped out first, because messages served during the wait may change ending_.
// Workers that outlast the timeout are spliced back, so their objects live on and a later call can
// wait again.
bool KeyPresser::finish(DWORD timeout_ms) {
  std::list<std::unique_ptr<Worker>> waiting;
  waiting.swap(ending_);
  const bool all = wait_each(waiting, timeout_ms, [](auto& w) -> Worker& { return *w; });
  ending_.splice(ending_.end(), waiting);
  std::erase_if(ending_, [](const std::unique_ptr<Worker>& w) { return !w->running(); });
  return all;
}

}  // namespace sk
