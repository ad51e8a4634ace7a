#include "ui/settings.h"

#include <array>

#include "support/ini.h"
#include "support/text.h"

namespace sk::settings {
namespace {

// Every key of sl.ini, in the order of the Key enumeration.
constexpr std::array<Def, 33> kTable{{
    {Key::HangupHotkey, "config", "Gkey", "36", Rule::Number},            // hang-up hotkey (Home)
    {Key::ClickHotkey, "config", "Jkey", "19", Rule::Number},            // auto-click hotkey (PauseBreak)
    {Key::PressHotkey, "config", "Lkey", "19", Rule::Number},            // auto key-press hotkey, with Alt
    {Key::PressTimerMode, "config", "liandian_mode", "0", Rule::NotZero},  // on = timer mode
    {Key::MouseType, "config", "mouse_type", "2", Rule::Text},    // "1" normal, "2" enhanced
    {Key::KeyboardType, "config", "keyboard_type", "2", Rule::Text},
    {Key::GuardProcess, "config", "guard_process", "", Rule::Text},
    {Key::GuardStatus, "config", "guard_status", "", Rule::OnlyOne},  // off is stored as ""
    {Key::DesktopKeysOff, "config", "xnkjj", "0", Rule::OnlyOne},          // on = desktop hotkeys switched off
    {Key::ClickType, "click", "type", "2", Rule::OnlyOne},        // on = mouse, else keyboard
    {Key::ClickMouse, "click", "mouse", "左键单击", Rule::Text},
    {Key::ClickKeyboard, "click", "keyboard", "回车键", Rule::Text},
    {Key::ClickTimer, "click", "timer", "1000", Rule::Number},    // milliseconds
    {Key::SlotKey, "LianAn", "k%d_key", "", Rule::Text},          // key name of slot N
    {Key::SlotTimer, "LianAn", "k%d_timer", "1.5", Rule::Text},   // seconds, fractions allowed
    {Key::SlotBox, "LianAn", "k%d_box", nullptr, Rule::OnlyOne},  // removed when the slot is off
    {Key::SkinDefault, "skin", "default", "1", Rule::Number},     // built-in background 1..15
    {Key::ExtensionView, "plugin", "view", "", Rule::OnlyLocal},     // on = downloaded extensions
    {Key::PlanType, "plan", "plan_type", "time", Rule::Text},     // "time" or "task"
    {Key::PlanStatus, "plan", "plan_status", "", Rule::OnlyEnable},
    {Key::WelcomeOff, "shuangling", "tt", "", Rule::OnlyOne},             // on = no welcome picture
    {Key::CloudEngine, "zuroro", "cloud_engine", "0", Rule::Number},  // shared-script window tab
    // The user's name on the exchange; empty: the account name (net::exchange_user_name).
    {Key::CloudUser, "zuroro", "user", "", Rule::Text},
    {Key::ServiceBase, "service", "base", "", Rule::Text},        // online services; empty = offline
    {Key::WebSite, "service", "website", "https://slatekeeper.example.org/", Rule::Text},  // "官方网站"
    // Named in the User-Agent line of the service's requests, so its operator can reach the user.
    {Key::ServiceContact, "service", "contact", "slatekeeper@users.invalid", Rule::Text},
    // Five digits the notice file's scrambled values are checked with; the publisher shares it.
    {Key::NoticeKey, "service", "notice_key", "53871", Rule::Text},
    // Programming-mode playback: speed in percent (playback::speed_from_text), and the jitter.
    {Key::PlaySpeed, "config", "play_speed", "100", Rule::Text},
    {Key::JitterOn, "config", "jitter_on", "0", Rule::OnlyOne},
    {Key::JitterDelay, "config", "jitter_delay", "10", Rule::Text},  // +/- percent, 0..50
    {Key::JitterPx, "config", "jitter_px", "3", Rule::Text},         // +/- pixels, 0..50
    {Key::JitterSeed, "config", "jitter_seed", "0", Rule::Number},   // not 0: every run draws from it
    {Key::TimeoutStops, "config", "timeout_stops", "0", Rule::OnlyOne},  // a screen row's time-out stops the run
}};

constexpr bool table_in_enum_order() {
  for (size_t i = 0; i < kTable.size(); ++i)
    if (static_cast<size_t>(kTable[i].key) != i) return false;
  return true;
}
static_assert(table_in_enum_order() && kTable.size() == static_cast<size_t>(Key::TimeoutStops) + 1);

bool numbered(Key key) { return key == Key::SlotKey || key == Key::SlotTimer || key == Key::SlotBox; }

}  // namespace

const Def& def(Key key) { return kTable[static_cast<size_t>(key)]; }

std::string key_name(Key key, int slot) {
  const std::string_view pattern = def(key).name;
  if (!numbered(key)) return std::string(pattern);
  if (slot < 1 || slot > kSlots) return {};
  const size_t at = pattern.find("%d");
  return std::string(pattern.substr(0, at)) + std::to_string(slot) + std::string(pattern.substr(at + 2));
}

std::string Store::text(Key key, int slot) const {
  const Def& d = def(key);
  return ini::read(file_, d.section, key_name(key, slot), d.fallback ? d.fallback : "");
}

bool Store::on(Key key, int slot) const {
  const std::string v = text(key, slot);
  switch (def(key).rule) {
    case Rule::OnlyOne: return v == "1";
    case Rule::NotZero: return v != "0";
    case Rule::OnlyLocal: return v == "local";
    case Rule::OnlyEnable: return v == "enable";
    case Rule::Number: return text_to_int(v) != 0;
    case Rule::Text: break;
  }
  return !v.empty();
}

int Store::number(Key key, int slot) const { return text_to_int(text(key, slot)); }

bool Store::write(Key key, std::string_view value, int slot) const {
  return ini::write(file_, def(key).section, key_name(key, slot), value);
}

bool Store::remove(Key key, int slot) const {
  return ini::remove(file_, def(key).section, key_name(key, slot));
}

}  // namespace sk::settings
