#pragma once
// The editor dialogs (mouse move, mouse click, key, key combination; the screen condition's are in
// screen_dialog.h): their initial field values, list items, captured keys, and the row a submit
// builds from the field texts. A dialog reads its controls into the fields, calls submit(), writes
// `fields` back to the controls (an empty delay or coordinate has been filled in) and hands `row` to
// place_row() (action_list.h).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "editor/action_list.h"
#include "editor/screen_dialog.h"
#include "script/script_file.h"

namespace sk::editor {

// A drop-down item: the text shown (and written into the description) and the value written into
// the action line.
struct Item {
  std::string_view text;
  std::string_view value;
};

// 组合框1 of the mouse-click dialog.
inline constexpr std::array<Item, 3> kMouseButtonItems = {{{"鼠标左键", "1"}, {"鼠标右键", "2"}, {"鼠标中键", "3"}}};
// 组合框2 of the mouse-click dialog.
inline constexpr std::array<Item, 4> kClickStateItems = {
    {{"单击", "1"}, {"双击", "2"}, {"按下", "3"}, {"松开", "4"}}};
// 组合框1 of the key dialog.
inline constexpr std::array<Item, 3> kKeyStateItems = {{{"敲击一次", "0"}, {"按下", "1"}, {"松开", "2"}}};

inline constexpr std::string_view kDefaultDelay = "1000";  // also what an empty delay box becomes
inline constexpr std::string_view kEmptyCoordinate = "0";  // what an empty X or Y box becomes

// "相对窗口": the row names a top-level window picked with the window picker (its class and title)
// and its point in that window's client pixels, so it plays wherever the window is (window_row.h).
// "后台点击" (the click dialog) posts the click to the window instead.
struct WindowTarget {
  bool on = false;
  bool background = false;
  std::string window_class, title;
  bool operator==(const WindowTarget&) const = default;
};
// The picked window as the dialogs show it: its title, and its class in brackets.
std::string window_target_text(const WindowTarget& target);

// The fields as texts, initialised to what a newly opened dialog shows. List fields are item indexes;
// an index outside the list counts as item 0, where every list starts.
struct MouseMoveFields {
  std::string x = "1";       // 编辑框1
  std::string y = "0";       // 编辑框2
  bool offset = false;       // 选择框1 "相对原点偏移": "@y" instead of "y"
  std::string delay = "1000";  // 编辑框ys
  WindowTarget window;         // on: a "wm" row to client point X, Y
  bool operator==(const MouseMoveFields&) const = default;
};
struct MouseClickFields {
  int button = 0;  // 组合框1, kMouseButtonItems
  int state = 0;   // 组合框2, kClickStateItems
  std::string delay = "1000";
  WindowTarget window;  // on: a "wc" (or "bc") row at client point x, y
  std::string x = "0", y = "0";
  bool operator==(const MouseClickFields&) const = default;
};
struct KeyFields {
  std::string code = "48";  // 编辑框jm, a virtual-key code in decimal
  int state = 0;            // 组合框1, kKeyStateItems
  std::string delay = "1000";
  bool operator==(const KeyFields&) const = default;
};
struct ComboFields {
  std::string first = "17";   // 编辑框jm1
  std::string second = "49";  // 编辑框jm2
  std::string delay = "1000";
  bool operator==(const ComboFields&) const = default;
};

// What a submit produced: the fields as the dialog must now show them, and the row to place.
template <class Fields>
struct Submitted {
  Fields fields;
  script::Row row;
};

// Each builds kind + "-" + a + "," + b + ":" + delay + ";" and delay + "毫秒后: " + summary from the
// texts exactly as given (no numeric check, no trimming), after filling an empty delay with "1000"
// (and, for the mouse move, an empty X or Y with "0"). With a window target on, the mouse dialogs
// build a window row from the numbers of the texts instead, described by describe_window_row().
Submitted<MouseMoveFields> submit(MouseMoveFields fields);    // "鼠标移动 > X,Y" / "鼠标偏移 > X,Y"
Submitted<MouseClickFields> submit(MouseClickFields fields);  // button item + " > " + state item
Submitted<KeyFields> submit(KeyFields fields);                // "按键" + key name + " > " + state item
Submitted<ComboFields> submit(ComboFields fields);            // "组合键" + first name + "+" + second name

// Display name of a code box's text (its integer value through the key table); "" for an unnamed
// code. Also the initial text of each name label: "0键", "Ctrl键", "1键".
std::string key_label(std::string_view code_text);

// A key released in a code box: the box's new text (the code in decimal) and its name label's.
struct CapturedKey {
  std::string code;
  std::string name;
  bool operator==(const CapturedKey&) const = default;
};
CapturedKey capture_key(int virtual_key);

// The mouse-move dialog's coordinate captions for the state of 选择框1.
struct CoordinateCaptions {
  std::string_view x;
  std::string_view y;
};
CoordinateCaptions coordinate_captions(bool offset);

std::string_view dialog_caption(ActionDialog dialog);
// The caption before the delay box ("动作之前等待：", or "动作完成前延时：" for the combination).
std::string_view delay_caption(ActionDialog dialog);

// The dialog a row is made by and its fields as that dialog shows them, so "modify" opens on the row.
// Nothing for a row no dialog makes: no action line, an unknown kind, or a button, state or number
// outside what the dialog offers.
struct RowFields {
  ActionDialog dialog;
  std::variant<MouseMoveFields, MouseClickFields, KeyFields, ComboFields, ScreenFields> fields;
};
std::optional<RowFields> fields_of(const script::Row& row);

}  // namespace sk::editor
