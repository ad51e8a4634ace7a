#pragma once
// The main program's side of the virtual desktops: the engine library on disk and its exports, the
// Alt+1..4 hotkeys and their switch-off box, the menu captions, the module state and its log lines.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/message.h"

namespace sk::desktops {

inline constexpr std::string_view kLibraryFile = "VIrudezev.dll";  // beside the exe
inline constexpr std::array<std::string_view, 4> kSwitchExports = {
    "VirtualDesktopNum1", "VirtualDesktopNum2", "VirtualDesktopNum3", "VirtualDesktopNum4"};
inline constexpr std::string_view kCloseExport = "CloseVirtualDesktop";
inline constexpr std::string_view kInitExport = "InitSetProgram";

inline constexpr std::string_view kSubmenuCaption = "虚拟桌面";
inline constexpr std::array<std::string_view, 4> kCaptions = {"原始桌面1", "虚拟桌面2", "虚拟桌面3", "虚拟桌面4"};
inline constexpr std::string_view kCurrentMark = " *";

inline constexpr std::string_view kLoadedLine = "[霜岭]载入_模块B：成功\r\n";
inline constexpr std::string_view kLoadFailedLine = "[霜岭]载入_模块B：失败（\r\n虚拟桌面功能将无法工作）\r\n\r\n";
// Stands for a failure of any of the four hotkeys.
inline constexpr std::string_view kHotkeyConflictLine = "[霜岭]虚拟_桌面：alt+1 快捷键冲突\r\n";
inline constexpr std::string_view kHotkeysOffCaption = "关闭虚拟桌面快捷键";  // 选择框9

// Alt+digit; identifiers apart from the runners' (1..3, 0x100..) and the recorder's (3699).
inline constexpr uint32_t kModAlt = 0x0001;
struct Hotkey {
  int id;
  uint32_t modifiers;
  uint32_t key;  // virtual-key code of the digit
  int desktop;
};
inline constexpr std::array<Hotkey, 4> kHotkeys = {{
    {0x21, kModAlt, '1', 1}, {0x22, kModAlt, '2', 2}, {0x23, kModAlt, '3', 3}, {0x24, kModAlt, '4', 4}}};

// The library file at start: written when missing, and when its bytes differ from the carried image
// (an old engine left by an earlier version, or a planted file).
bool library_needs_write(std::optional<std::string_view> existing, std::string_view image);

// `xnkjj` of section config: only "1" switches the hotkeys off.
bool hotkeys_off(std::string_view xnkjj);
// 选择框9 clicked: the value to write, then the message box to show. Nothing is (un)registered now.
std::string_view hotkeys_off_value(bool checked);
Message hotkeys_off_saved();

// The main window's view of the desktops, on the UI thread.
class DesktopModule {
 public:
  // "Load desktop module": the outcome of the library write, when one was needed. Returns the log
  // line: success or failure when written, nothing when the existing file was kept.
  std::optional<std::string_view> loaded(std::optional<bool> write_succeeded);
  // The library would not load, or lacks an export, at its first use: the failure line, once; the
  // module is unavailable from then on.
  std::optional<std::string_view> bind_failed();
  bool available() const { return available_; }
  // The hotkeys to register: none while unavailable or switched off.
  std::vector<Hotkey> hotkeys(std::string_view xnkjj) const;
  // The desktop an Alt+digit hotkey identifier stands for, 0 for another identifier.
  static int desktop_of_hotkey(int id);

  // Menu item or Alt+N: the export to call, nothing while unavailable or for N outside 1..4. Marks N.
  std::optional<std::string_view> switch_to(int desktop);
  // The four menu captions; the desktop last switched to carries the mark, none before a switch.
  std::array<std::string, 4> captions() const;
  int marked() const { return marked_; }
  // Restore at exit: the export to call, nothing while unavailable.
  std::optional<std::string_view> exit_call() const;

 private:
  bool available_ = true;
  int marked_ = 0;
};

}  // namespace sk::desktops
