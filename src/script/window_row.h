#pragma once
// Window rows: mouse actions at a client point of a top-level window, found by its class and title
// when the row plays, so a click follows the window wherever it was moved.
//
//   wm-CLS|TTL,X|Y:delay;       move the pointer to client point (X, Y) of the window
//   wc-CLS|TTL,X|Y|B|A:delay;   move there, then button B (1 left, 2 right, 3 middle) action A
//                               (1 click, 2 double, 3 press, 4 release), as an "s" row
//   bc-CLS|TTL,X|Y|B|A:delay;   the same posted to the window's deepest child at that point: the
//                               pointer stays and the window is not brought to the front
//
// CLS (exact class, empty = any) and TTL (part of the title, empty = any) are percent-encoded UTF-8,
// so the row holds no "-", ",", ":", ";" or "|" of theirs, and the action-line rule of older
// copies (action_line.h), which looks for "y-", "s-", "j-", "j2-" anywhere, never matches one: they
// skip these rows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sk::script {

enum class WindowKind { Move, Click, Background };

struct WindowRow {
  WindowKind kind = WindowKind::Move;
  std::string window_class;  // decoded UTF-8
  std::string title;         // decoded UTF-8
  int32_t x = 0, y = 0;      // client pixels
  int button = 1, action = 1;  // Click and Background only
  int32_t delay = 0;         // milliseconds
  bool operator==(const WindowRow&) const = default;
};

std::string_view window_kind_code(WindowKind kind);  // "wm", "wc", "bc"

// Every byte outside A-Z a-z 0-9 _ . ~ as %XX (upper-case hex).
std::string percent_encode(std::string_view bytes);
// The bytes back; nothing when a byte outside that set is not written %XX or the result is not UTF-8.
std::optional<std::string> percent_decode(std::string_view text);

// The whole row in the grammar above, or nothing: no blanks, no text around it, B 1-3, A 1-4,
// coordinates and delay within 32 bits, the delay not negative.
std::optional<WindowRow> parse_window_row(std::string_view row);
std::string format_window_row(const WindowRow& row);

// "1000毫秒后: 窗口点击 > 记事本 (50,60) 左键单击": the window's title, or its class when the title is
// empty.
std::string describe_window_row(const WindowRow& row);

}  // namespace sk::script
