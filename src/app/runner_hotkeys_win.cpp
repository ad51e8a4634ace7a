/*
 * Binds one global key per runner at start-up and routes it to that runner's toggle callback,
 * ignoring presses once the window is exiting. The runner number indexes the definitions, the
 * slots and the hint labels alike, so these must stay in the same order. A slot is filled by
 * start(); set_running() then adds or drops extra modifier combinations for it, and
 * stop_for_exit() takes everything back and blocks later additions.
 */
#include "app/runner_hotkeys_win.h"

#include "ui/controls.h"
#include "ui/hotkeys_win.h"
#include "ui/status_log_win.h"
#include "app/shell_texts.h"
#include "input/keys.h"

namespace sk {
namespace {

struct Def {
  settings::Key setting;
  UINT modifiers;
  int id;
  const char* runner;  // in the failure line
};
constexpr Def kDefs[] = {
    {settings::Key::HangupHotkey, 0, HOTKEY_HANGUP, "挂机"},
    {settings::Key::ClickHotkey, 0, HOTKEY_CLICK, "连点"},
    {settings::Key::PressHotkey, MOD_ALT, HOTKEY_PRESS, "连按"},
};

// The modifier sets a running runner's key gets in addition to its own.
constexpr UINT kExtraModifiers[] = {MOD_SHIFT, MOD_CONTROL, MOD_SHIFT | MOD_CONTROL, MOD_ALT,
                                    MOD_ALT | MOD_SHIFT, MOD_ALT | MOD_CONTROL, MOD_ALT | MOD_SHIFT | MOD_CONTROL};

// Seven extra sets per runner fit in a stride of 8, so the id ranges never overlap: runner 1 with
// i = 2 gets the base plus 10, and runner 2 begins at the base plus 16.
int variant_id(int runner, size_t i) { return HOTKEY_VARIANT_BASE + runner * 8 + static_cast<int>(i); }

}  // namespace

void RunnerHotkeys::toggle(Runner r) {
  if (window_.exiting()) return;
  toggles_[static_cast<size_t>(r)]();
}

void RunnerHotkeys::start() {
  static constexpr int kHintIds[] = {IDC_H1, IDC_CLICK_HOTKEY_HINT, IDC_PRESS_HOTKEY_HINT};
  for (int r = Hangup; r <= Press; ++r) {
    const Def& d = kDefs[r];
    Slot& s = slots_[static_cast<size_t>(r)];
    s.code = window_.settings().number(d.setting);
    const std::string name = keys::name_of(s.code);
    // A stored code that names no key counts as refused: registering it would bind an unnamed key.
    const bool ok = !name.empty() &&
                    hotkeys::register_hotkey(window_.hwnd(), d.modifiers, static_cast<UINT>(s.code),
                                             [this, r](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
                                               toggle(static_cast<Runner>(r));
                                               return 0;
                                             },
                                             d.id);
    if (!ok) {
      window_.log().append(texts::hotkey_failed_line(d.runner, name));
      window_.when_made(kHintIds[r], [this, id = kHintIds[r]] { window_.set_text(id, texts::kHotkeyInvalid); });
      // The slot's name stays empty here, which is what makes set_running() pass over a runner
      // whose key was refused.
      continue;
    }
    s.name = name;
    // Kept apart from code, which set_code() may change later while the old key is still the one
    // bound.
    s.registered_code = s.code;
    window_.when_made(kHintIds[r], [this, id = kHintIds[r], hint = r == Press ? "Alt + " + name : name] {
      window_.set_text(id, hint);
    });
    if (r == Hangup) window_.set_text(IDC_BUTTON_GUAJI, texts::guaji_caption(name));
  }
}

void RunnerHotkeys::set_running(Runner r, bool running) {
  Slot& s = slots_[static_cast<size_t>(r)];
  // Returning when the state is unchanged keeps the same ids from being registered or released
  // twice.
  if (released_ || s.name.empty() || s.variants == running) return;
  s.variants = running;
  const Def& d = kDefs[r];
  for (size_t i = 0; i < std::size(kExtraModifiers); ++i) {
    const UINT mods = d.modifiers | kExtraModifiers[i];
    // Happens for the Alt-based runner: MOD_ALT | MOD_ALT is its own base set, already bound under
    // d.id.
    if (mods == d.modifiers) continue;
    if (!running) {
      hotkeys::unregister_hotkey(window_.hwnd(), variant_id(r, i));
      continue;
    }
    // A set already taken (by another runner's key or another program) is simply left out.
    hotkeys::register_hotkey(window_.hwnd(), mods, static_cast<UINT>(s.registered_code),
                             [this, r](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
                               toggle(static_cast<Runner>(r));
                               return 0;
                             },
                             variant_id(r, i));
  }
}

void RunnerHotkeys::stop_for_exit() {
  // The variants must go before released_ is set, because set_running() does nothing once it is
  // true.
  for (int r = Hangup; r <= Press; ++r) set_running(static_cast<Runner>(r), false);
  released_ = true;
  for (const Def& d : kDefs) hotkeys::unregister_hotkey(window_.hwnd(), d.id);
}

}  // namespace sk
