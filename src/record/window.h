#pragma once
// The recorder window: its components and their initial states, which option controls show, the
// origin input box and picker, and the status line after a stop. Nothing here touches a window.
#include <array>
#include <string>
#include <string_view>

#include "record/recorder.h"
#include "record/texts.h"
#include "script/script_file.h"

namespace sk::record {

inline constexpr int kWindowWidth = 380;
inline constexpr int kWindowHeight = 368;

// Alt+Home, registered on the main window while the recorder window is open.
inline constexpr unsigned kToggleHotkeyModifiers = 0x0001;  // MOD_ALT
inline constexpr int kToggleHotkeyVk = 0x24;                // VK_HOME
// Alt+End pauses and resumes a recording, registered alongside.
inline constexpr int kPauseHotkeyVk = 0x23;                 // VK_END

enum class ComponentKind { Button, CheckBox, RadioButton, Label, EditBox, PictureBox };

struct Component {
  std::string_view name;  // the control's name in the control table
  ComponentKind kind;
  std::string_view caption;
  bool checked;  // check boxes and radio buttons
  bool visible;  // 选择框3 is visible but placed outside the window's area
};

// Every named component with its state when the window opens.
inline constexpr std::array<Component, 23> kComponents = {{
    {"按钮1", ComponentKind::Button, texts::kToggleButton, false, true},
    {"选择框1", ComponentKind::CheckBox, texts::kRecordMouse, true, true},
    {"选择框2", ComponentKind::CheckBox, texts::kRecordKeyboard, true, true},
    {"标签_sb", ComponentKind::Label, texts::kMoveModeLabel, false, true},
    {"单选框1_sb", ComponentKind::RadioButton, texts::kAbsoluteMode, true, true},
    {"单选框2_sb", ComponentKind::RadioButton, texts::kOffsetMode, false, true},
    {"标签_偏移比例", ComponentKind::Label, texts::kRatioLabel, false, false},
    {"编辑框_偏移_比例值", ComponentKind::EditBox, texts::kDefaultRatio, false, false},
    {"选择框_偏移_首行移动到原点", ComponentKind::CheckBox, texts::kOriginFirstRow, true, false},
    {"选择框_code_clean", ComponentKind::CheckBox, texts::kClearOldRows, true, true},
    {"标签4", ComponentKind::Label, texts::kKindsLabel, false, true},
    {"标签6", ComponentKind::Label, texts::kCodeLabel, false, true},
    {"标签2", ComponentKind::Label, texts::kAdvice, false, true},
    {"标签1", ComponentKind::Label, texts::kStatusInitial, false, true},
    {"图片框1", ComponentKind::PictureBox, "", false, true},
    {"选择框3", ComponentKind::CheckBox, texts::kFlagBox, false, true},
    {"按钮_暂停", ComponentKind::Button, texts::kPauseButton, false, true},
    {"选择框_精简移动", ComponentKind::CheckBox, texts::kThinMoves, false, true},
    {"编辑框_精简像素", ComponentKind::EditBox, texts::kDefaultThinPx, false, true},
    {"标签_精简像素", ComponentKind::Label, texts::kThinPxLabel, false, true},
    {"编辑框_精简毫秒", ComponentKind::EditBox, texts::kDefaultThinMs, false, true},
    {"标签_精简毫秒", ComponentKind::Label, texts::kThinMsLabel, false, true},
    {"选择框_按窗口坐标录制", ComponentKind::CheckBox, texts::kWindowRows, false, true},
}};

// The controls that come and go with the options. A click of 选择框1 shows the mode controls exactly
// when it is checked, and the offset controls exactly when 单选框2_sb is selected (whatever 选择框1
// says); the two radio buttons change only the offset controls.
inline constexpr std::array<std::string_view, 3> kModeControls = {"标签_sb", "单选框1_sb", "单选框2_sb"};
inline constexpr std::array<std::string_view, 3> kOffsetControls = {"标签_偏移比例", "编辑框_偏移_比例值",
                                                                     "选择框_偏移_首行移动到原点"};

// ---- Origin --------------------------------------------------------------------------------------

// The input box's prefilled text: "x,y".
std::string origin_text(Point origin);
// A confirmed input box: x from the text before the first ',', y from the text after the last one,
// each by text_to_int; no ',' at all gives (0, 0).
Point parse_origin(std::string_view text);
// Shown after a confirmed origin (information icon) and after a cancelled one (warning icon; 单选框1_sb
// is selected again and the offset controls hidden).
script::Message origin_set_message(Point origin);
script::Message origin_refused_message();
script::Message ratio_help_message();
script::Message hotkey_conflict_message();
// The window's caption after the picker is released at p: caption + " X:" + x + ",Y:" + y.
std::string picked_caption(Point p);

// ---- Stop ----------------------------------------------------------------------------------------

// One hook at the stop: never installed (its option was off), removed, or not removed. A hook whose
// installation failed counts as a failed removal: that is how a failed start is reported.
enum class Removal { None, Removed, Failed };

// 标签1 after a stop. The keyboard hook is removed first, so the mouse hook's result decides when both
// were there; no hook at all is a failure. `playback_hotkey` is the hang-up hotkey's display name.
std::string stop_status(Removal keyboard, Removal mouse, std::string_view playback_hotkey);

}  // namespace sk::record
