#include "app/runner_hotkeys_win.h"

#include "app/controls.h"
#include "app/hangup_win.h"
#include "app/hotkeys_win.h"
#include "app/main_window_win.h"
#include "app/repeaters_win.h"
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
    {settings::Key::Gkey, 0, HOTKEY_HANGUP, "挂机"},
    {settings::Key::Jkey, 0, HOTKEY_CLICK, "连点"},
    {settings::Key::Lkey, MOD_ALT, HOTKEY_PRESS, "连按"},
};

// The modifier sets a running runner's key gets in addition to its own.
constexpr UINT kExtraModifiers[] = {MOD_SHIFT, MOD_CONTROL, MOD_SHIFT | MOD_CONTROL, MOD_ALT,
                                    MOD_ALT | MOD_SHIFT, MOD_ALT | MOD_CONTROL, MOD_ALT | MOD_SHIFT | MOD_CONTROL};

int variant_id(int runner, size_t i) { return HOTKEY_VARIANT_BASE + runner * 8 + static_cast<int>(i); }

}  // namespace

void RunnerHotkeys::toggle(Runner r) {
  if (shell_.exiting()) return;
  switch (r) {
    case Hangup: shell_.hangup().toggle(); break;
    case Click: shell_.clicker().toggle(); break;
    case Press: shell_.presser().toggle(); break;
  }
}

void RunnerHotkeys::register_all() {
  static constexpr int kHintIds[] = {IDC_H1, IDC_CLICK_HOTKEY_HINT, IDC_PRESS_HOTKEY_HINT};
  for (int r = Hangup; r <= Press; ++r) {
    const Def& d = kDefs[r];
    Slot& s = slots_[static_cast<size_t>(r)];
    s.code = shell_.settings().number(d.setting);
    const std::string name = keys::name_of(s.code);
    // A stored code that names no key counts as refused: registering it would bind an unnamed key.
    const bool ok = !name.empty() &&
                    hotkeys::register_hotkey(shell_.hwnd(), d.modifiers, static_cast<UINT>(s.code),
                                             [this, r](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
                                               toggle(static_cast<Runner>(r));
                                               return 0;
                                             },
                                             d.id);
    if (!ok) {
      shell_.log().append(texts::hotkey_failed_line(d.runner, name));
      shell_.set_text(kHintIds[r], texts::kHotkeyInvalid);
      continue;
    }
    s.name = name;
    s.registered_code = s.code;
    shell_.set_text(kHintIds[r], r == Press ? "Alt + " + name : name);
    if (r == Hangup) shell_.set_text(IDC_BUTTON_GUAJI, texts::guaji_caption(name));
  }
}

void RunnerHotkeys::set_running(Runner r, bool running) {
  Slot& s = slots_[static_cast<size_t>(r)];
  if (released_ || s.name.empty() || s.variants == running) return;
  s.variants = running;
  const Def& d = kDefs[r];
  for (size_t i = 0; i < std::size(kExtraModifiers); ++i) {
    const UINT mods = d.modifiers | kExtraModifiers[i];
    if (mods == d.modifiers) continue;
    if (!running) {
      hotkeys::unregister_hotkey(shell_.hwnd(), variant_id(r, i));
      continue;
    }
    // A set already taken (by another runner's key or another program) is simply left out.
    hotkeys::register_hotkey(shell_.hwnd(), mods, static_cast<UINT>(s.registered_code),
                             [this, r](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
                               toggle(static_cast<Runner>(r));
                               return 0;
                             },
                             variant_id(r, i));
  }
}

void RunnerHotkeys::release_all() {
  for (int r = Hangup; r <= Press; ++r) set_running(static_cast<Runner>(r), false);
  released_ = true;
  for (const Def& d : kDefs) hotkeys::unregister_hotkey(shell_.hwnd(), d.id);
}

}  // namespace sk
