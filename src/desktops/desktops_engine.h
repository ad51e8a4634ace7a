#pragma once
// The virtual-desktop engine: four desktops made of hidden and shown top-level windows. Standard C++
// only, so VirtualDesktopEngine.dll can compile it on its own; the DLL's exports only enumerate
// windows, hide and show them through `Screen`.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace sk::desktops {

// An HWND's value, as tools/geometry.h has it (kept apart so the library needs no other header).
using WindowId = int64_t;

inline constexpr int kDesktops = 4;
// Titles and class names are read into 256-character buffers.
inline constexpr size_t kMaxTextChars = 255;
inline constexpr std::string_view kShellTitle = "Program Manager";
inline constexpr std::string_view kTaskbarClass = "Shell_TrayWnd";

// One top-level window as the enumeration sees it (title and class already cut to kMaxTextChars).
struct WindowInfo {
  WindowId id = 0;
  bool visible = false;  // WS_VISIBLE in its style
  std::string title;
  std::string class_name;
};

// InitSetProgram's pair; both empty by default, which leaves every window with an empty title.
struct Exclusion {
  std::string title;
  std::string class_name;
};

// Whether a capture pass hides this window: visible, not the desktop shell, not excluded, not the
// taskbar. Comparisons are exact and case-sensitive.
bool capturable(const WindowInfo& window, const Exclusion& exclusion);

// What the engine drives: the DLL implements it with EnumWindows and ShowWindow.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual std::vector<WindowInfo> top_level_windows() = 0;  // z-order, top first
  virtual void hide(WindowId id) = 0;                       // SW_HIDE
  virtual void show(WindowId id) = 0;                       // SW_SHOW; a dead handle does nothing
};

// Where the engine keeps the windows it holds hidden, so that they can be shown again after the process
// ended without restoring them (the DLL writes the recovery file).
class Journal {
 public:
  virtual ~Journal() = default;
  virtual void record(const std::vector<WindowId>& held_hidden) = 0;
};

class Engine {
 public:
  // Told the windows held hidden before a capture pass hides any, and again after the shows.
  void set_journal(Journal* journal) { journal_ = journal; }
  // InitSetProgram: a null pointer arrives here as an empty text.
  void set_exclusion(std::string_view title, std::string_view class_name);

  // VirtualDesktopNum1..4: hide every capturable window; those seen for the first time join the
  // desktop that was current; then show the target's windows. A target outside 1..4 does nothing.
  void switch_to(int desktop, Screen& screen);
  // CloseVirtualDesktop: a capture pass, then show every window ever captured. Desktops stay as they are.
  void close(Screen& screen);

  int current() const { return current_; }
  int previous() const { return previous_; }
  // Every window ever captured, once each, in order of first capture.
  const std::vector<WindowId>& seen() const { return seen_; }
  // The windows of desktop 1..4 in order of first capture; empty for another number.
  const std::vector<WindowId>& members(int desktop) const;
  // The windows this engine hid and has not shown since, in order of first capture: what must be
  // shown again if the process ends without the exit path.
  std::vector<WindowId> held_hidden() const;

 private:
  // Hides the capturable windows; returns those never captured before, in capture order.
  std::vector<WindowId> capture(Screen& screen);
  void show(WindowId id, Screen& screen);
  void record();

  int current_ = 1;
  int previous_ = 1;
  Exclusion exclusion_;
  std::vector<WindowId> seen_;
  std::unordered_set<WindowId> seen_set_;
  std::array<std::vector<WindowId>, kDesktops> members_;
  std::unordered_set<WindowId> hidden_;
  Journal* journal_ = nullptr;
};

// The recovery file, in the user's temporary directory; absent while no window is held hidden.
inline constexpr std::string_view kRecoveryFile = "SlateKeeper.hidden-windows";
// Its text: one decimal handle per line, CR LF.
std::string recovery_text(const std::vector<WindowId>& ids);
// Its handles, in order, once each; lines that hold no number other than 0 are skipped.
std::vector<WindowId> parse_recovery(std::string_view text);

}  // namespace sk::desktops
