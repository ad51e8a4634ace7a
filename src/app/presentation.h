#pragma once
// The tray icon's record rules, the tray menu SLMENU, balloons, tray events and the backgrounds: the
// decisions the tray and window adapters only carry out.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sk::presentation {

// The notification-icon record (version-2 layout); text fields in UTF-16 units, terminating zero included.
inline constexpr uint32_t kIconId = 1;
inline constexpr uint32_t kRecordFlags = 0x17;  // message, icon, tip, balloon
inline constexpr uint32_t kCallbackMessage = 11685;
inline constexpr size_t kTipUnits = 128;
inline constexpr size_t kBalloonTextUnits = 256;
inline constexpr size_t kBalloonTitleUnits = 64;
inline constexpr uint32_t kAddedTimeoutMs = 10000;
inline constexpr uint32_t kDefaultBalloonTimeoutMs = 3000;

// UTF-8 as UTF-16 cut to fit a field of `field_units` (the zero included), never splitting a
// surrogate pair; an ill-formed byte becomes U+FFFD.
std::u16string cut_to_field(std::string_view utf8, size_t field_units);

enum class BalloonKind : uint32_t { None = 0, Information = 1, Warning = 2, Error = 3 };
// A requested time-out of 0 means the default.
constexpr uint32_t balloon_timeout(uint32_t requested_ms) {
  return requested_ms ? requested_ms : kDefaultBalloonTimeoutMs;
}

struct Balloon {
  std::string title;
  std::string text;
  BalloonKind kind = BalloonKind::None;
  uint32_t timeout_ms = kDefaultBalloonTimeoutMs;
  bool operator==(const Balloon&) const = default;
};
// Shown when the main window is minimised into the tray.
Balloon hidden_to_tray_balloon(std::string_view program_title);

// Codes the routed window procedure hands to the tray handler.
inline constexpr int kLeftButtonUp = 514;
inline constexpr int kRightButtonUp = 517;
inline constexpr int kTaskbarCreated = 1120;
inline constexpr int kWindowDestroyed = 1130;
enum class TrayAction { None, ShowOrHide, PopupMenu, AddAgain };
TrayAction tray_action(int code);

// The sweep over a notification toolbar of client size width x height: mouse moves at (2j, 2i) for
// i = 1..height/2 (outer) and j = 1..width/2, which drops icons of programs that have ended.
struct SweepPoint {
  int x = 0;
  int y = 0;
  bool operator==(const SweepPoint&) const = default;
};
std::vector<SweepPoint> sweep_points(int width, int height);
// The toolbar chains the sweep looks up, each class the child of the one before.
inline constexpr std::array<std::string_view, 4> kNotifyToolbarPath = {"Shell_TrayWnd", "TrayNotifyWnd", "SysPager",
                                                                      "ToolbarWindow32"};
inline constexpr std::array<std::string_view, 2> kOverflowToolbarPath = {"NotifyIconOverflowWindow", "ToolbarWindow32"};

// "Make icon": the bytes of image `index` of an icon file (6-byte header, then 16-byte directory
// entries); nothing when the file is not an icon file or the entry lies outside it.
std::optional<std::span<const uint8_t>> icon_image(std::span<const uint8_t> icon_file, int index);

// SLMENU.
enum class MenuAction { ToggleHangup, ToggleClick, TogglePress, SwitchDesktop, WebSite, ShowOrHide, Exit };
struct MenuEntry {
  int id;                   // command identifier; 0 for a separator
  std::string_view submenu; // "" on the top level
  std::string_view caption; // "" for a separator; a desktop item's base caption
  MenuAction action;
  int desktop;              // 1..4 for SwitchDesktop, else 0
  bool separator() const { return id == 0; }
};
inline constexpr int kMenuIdBase = 40001;
inline constexpr std::string_view kQuickSubmenu = "快捷功能";
inline constexpr std::string_view kDesktopSubmenu = "虚拟桌面";
// In menu order; submenus appear where their first item stands.
extern const std::array<MenuEntry, 12> kTrayMenu;
// The entry of a command identifier, nothing for a separator or another identifier.
const MenuEntry* menu_entry(int id);

// Which runners run now: a toggle item is checked while its runner runs.
struct RunnerStates {
  bool hangup = false;
  bool click = false;
  bool press = false;
};
bool menu_checked(const MenuEntry& entry, RunnerStates runners);

// Backgrounds.
inline constexpr int kSkinCount = 15;
// The resource name of built-in background 1..15 ("SKIN01".."SKIN15"), nothing for another number.
std::optional<std::string> skin_resource(int skin);
// 图形按钮6: the next number after `skin`, 1 after 15.
int next_skin(int skin);

// What the window shows at start-up: the custom picture wins over the skin number; a number outside
// 1..15 keeps the design-time background.
struct StartBackground {
  bool custom = false;
  std::optional<int> skin;  // set when a built-in picture applies
  bool operator==(const StartBackground&) const = default;
};
StartBackground start_background(bool custom_file_exists, int skin);
// The status-log line, written once at start-up, when the user's picture cannot be decoded and the
// skin shows instead.
std::string undecodable_background_line(std::string_view file_name);

// 图形按钮6 pressed: write `skin_value` to default of section skin, delete the custom file when it
// exists, then apply skin.
struct SkinStep {
  int skin = 1;
  std::string skin_value;
  bool delete_custom = false;
  bool operator==(const SkinStep&) const = default;
};
SkinStep next_skin_step(int skin, bool custom_file_exists);

// The background template (按钮_自定背景设置).
inline constexpr std::string_view kTemplateButton = "设置方法";
inline constexpr std::string_view kTemplateQuestion =
    "是否生成背景图片模板？\r\n更换方法：\r\n1，您自行替换该图片，下次启动霜岭时则会自动使用；\r\n2，如果您不想使用"
    "自定义背景图时，请在文件夹删除此文件";
inline constexpr std::string_view kTemplateWriteFailed = "软件写入文件失败，无法生成背景图";
// Title of both boxes: the program title + "提示".
std::string template_box_title(std::string_view program_title);
// Arguments for explorer that show the written file selected; the path is quoted so blanks survive.
std::string reveal_arguments(std::string_view path);

}  // namespace sk::presentation
