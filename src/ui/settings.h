#pragma once
// sl.ini: every setting of the main window, its section, key, default and reading rule, in one table.
// Every read goes through it; nothing else hard-codes a default.
#include <filesystem>
#include <string>
#include <string_view>

namespace sk::settings {

enum class Key {
  HangupHotkey, ClickHotkey, PressHotkey, PressTimerMode, MouseType, KeyboardType, GuardProcess, GuardStatus,
  DesktopKeysOff,
  ClickType, ClickMouse, ClickKeyboard, ClickTimer,
  SlotKey, SlotTimer, SlotBox,  // numbered k1..k8 keys of section LianAn: pass the slot 1..8
  SkinDefault, ExtensionView, PlanType, PlanStatus, WelcomeOff, CloudEngine, CloudUser, ServiceBase, WebSite, ServiceContact, NoticeKey,
  PlaySpeed, JitterOn, JitterDelay, JitterPx, JitterSeed, TimeoutStops,
};

// How a stored text counts as "on".
enum class Rule {
  Text,        // plain text, no boolean reading
  OnlyOne,     // only "1" is on
  NotZero,     // any value but "0" is on
  OnlyLocal,   // only "local" is on
  OnlyEnable,  // only "enable" is on
  Number,      // decimal text; a non-number reads 0
};

struct Def {
  Key key;
  const char* section;
  const char* name;      // key name; for numbered keys the pattern "k%d_key" etc.
  const char* fallback;  // default when missing (nullptr: missing has no default and reads "")
  Rule rule;
};

const Def& def(Key key);
inline constexpr int kSlots = 8;  // numbered keys k1..k8
// "Gkey", "k3_timer", ...; "" for a numbered key whose slot is outside 1..8 (reads "", writes nothing).
std::string key_name(Key key, int slot = 0);

class Store {
 public:
  explicit Store(std::filesystem::path file) : file_(std::move(file)) {}
  const std::filesystem::path& path() const { return file_; }

  std::string text(Key key, int slot = 0) const;  // stored text or the table's default
  bool on(Key key, int slot = 0) const;           // the key's rule applied to text(); a Text key is
                                                  // on when not empty, a Number key when not 0
  int number(Key key, int slot = 0) const;        // text_to_int(text())
  bool write(Key key, std::string_view value, int slot = 0) const;
  bool remove(Key key, int slot = 0) const;

 private:
  std::filesystem::path file_;
};

}  // namespace sk::settings
