#pragma once
// Action lines: one mouse or keyboard action of a script row, written "kind-a,b:delay;"
// (for example "s-1,1:200;"). Playback parses them, the recorder and the editor dialogs write them.
// Pure functions over UTF-8 text, safe from any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sk::script {

// The five kinds. `Other` is a kind text that matches the grammar without letter case but is none of
// the five exactly ("S", "Y", "J2"): such a row is an action line that does nothing.
enum class Kind {
  MoveTo,  // "y":  move the pointer to x = a, y = b
  MoveBy,  // "@y": move the pointer by a, b
  Mouse,   // "s":  button a (1 left, 2 right, 3 middle), b: 1 click, 2 double, 3 press, 4 release
  Key,     // "j":  virtual-key code a, b: 0 tap, 1 press, 2 release
  Combo,   // "j2": hold key a, then key b
  Other,
};

// "y", "@y", "s", "j", "j2"; "" for Kind::Other.
std::string_view kind_code(Kind kind);
// The kind whose code equals `code` exactly (case-sensitive); Kind::Other for anything else.
Kind kind_from_code(std::string_view code);

struct Action {
  std::string kind;    // as written in the row, e.g. "s" or "S"
  std::string a;       // field texts as written; the middle fields are greedy, so
  std::string b;       //   "s-1,2,3:100;" gives a = "1,2" and b = "3"
  int32_t delay = 0;   // row_delay() of the row
  Kind type() const { return kind_from_code(kind); }
};

// The row when the grammar's expression "(y|@y|s|j|j2)-(.+),(.+):(.+?);" (letter case ignored,
// "." any character but a line feed) occurs exactly once in it, searching the whole text for
// non-overlapping occurrences; nullopt for no occurrence or more than one.
// Example: "s-1,1:100;s-2,1:100;" is one occurrence with a = "1,1:100;s-2", b = "1", delay 100.
std::optional<Action> parse_action_line(std::string_view row);

// The integer of the text between the first ':' of the row and the first ';' after it; 0 when
// either is missing. Independent of parse_action_line: "x:250;" gives 250.
int32_t row_delay(std::string_view row);

// A field text as a number: optional leading blanks, optional sign, decimal digits up to the first
// other character; no digits gives 0 ("1,2" -> 1, "abc" -> 0, " -7x" -> -7).
int32_t field_value(std::string_view field);

// kind + "-" + a + "," + b + ":" + delay + ";", the texts taken exactly as given (no check, no
// trimming), as the editor dialogs build their rows.
std::string format_action_line(std::string_view kind, std::string_view a, std::string_view b,
                               std::string_view delay);
// The same from numbers, as the recorder builds its rows. Kind::Other formats an empty kind.
std::string format_action_line(Kind kind, int32_t a, int32_t b, int32_t delay);

}  // namespace sk::script
