/*
 * Turns the texts and list positions an editor dialog holds into a script row, and a script row
 * back into those fields. Each submit() takes its fields by value, fills empty boxes, builds the
 * row from the filled texts and returns both, so the dialog can show exactly what went into the
 * row. fields_of() goes the other way and gives nothing when no dialog could show the row. Both
 * directions rely on the header's item tables: the position is the dialog's list index, the value
 * goes into the action line and the text into the description.
 */
#include "editor/action_dialogs.h"

#include <span>
#include <utility>

#include "editor/texts.h"
#include "input/keys.h"
#include "script/action_line.h"
#include "script/window_row.h"
#include "support/text.h"

namespace sk::editor {
namespace {

// Reads items[0] for an index outside the list, -1 included, so `items` must hold at least one
// item. The reference points into the caller's table.
const Item& item_at(std::span<const Item> items, int index) {
  return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : items[0];
}

// Only a text of length zero is replaced; a blank or a lone "-" stays as typed.
void fill_if_empty(std::string& field, std::string_view with) {
  if (field.empty()) field = with;
}

// The delay text is used twice, in the action line and in front of the summary, so both columns of
// the row agree on it.
script::Row make_row(std::string_view kind, std::string_view a, std::string_view b, std::string_view delay,
                     std::string_view summary) {
  std::string description(delay);
  description += "毫秒后: ";
  description += summary;
  return {script::format_action_line(kind, a, b, delay), std::move(description)};
}

// Here the texts become numbers, and the line and the description are both made from the one
// WindowRow, so they can't disagree. The defaults for button and action serve the Move kind, whose
// caller passes neither.
script::Row window_row(const WindowTarget& target, script::WindowKind kind, std::string_view x, std::string_view y,
                       std::string_view delay, int button = 1, int action = 1) {
  const script::WindowRow r{kind,           target.window_class, target.title,           text_to_int(x),
                            text_to_int(y), button,              action,                 text_to_int(delay)};
  return {script::format_window_row(r), script::describe_window_row(r)};
}

}  // namespace

std::string window_target_text(const WindowTarget& target) {
  if (target.window_class.empty() && target.title.empty()) return {};
  return target.title + " [" + target.window_class + "]";
}

Submitted<MouseMoveFields> submit(MouseMoveFields fields) {
  fill_if_empty(fields.x, kEmptyCoordinate);
  fill_if_empty(fields.y, kEmptyCoordinate);
  fill_if_empty(fields.delay, kDefaultDelay);
  // The window target wins over the offset box: with it on, `offset` has no effect on the row,
  // though it comes back unchanged in the fields.
  if (fields.window.on) {
    // The row must be built before `fields` is moved into the result, because it reads the same
    // strings.
    script::Row row = window_row(fields.window, script::WindowKind::Move, fields.x, fields.y, fields.delay);
    return {std::move(fields), std::move(row)};
  }
  const script::Kind kind = fields.offset ? script::Kind::MoveBy : script::Kind::MoveTo;
  // For x "5", y "-3" and delay "200" with the offset box checked, the description becomes
  // "200毫秒后: 鼠标偏移 > 5,-3".
  std::string summary = fields.offset ? "鼠标偏移 > " : "鼠标移动 > ";
  summary += fields.x;
  summary += ",";
  summary += fields.y;
  script::Row row = make_row(script::kind_code(kind), fields.x, fields.y, fields.delay, summary);
  return {std::move(fields), std::move(row)};
}

Submitted<MouseClickFields> submit(MouseClickFields fields) {
  fill_if_empty(fields.delay, kDefaultDelay);
  const Item& button = item_at(kMouseButtonItems, fields.button);
  const Item& state = item_at(kClickStateItems, fields.state);
  if (fields.window.on) {
    // Only a window row has a point, so empty coordinates are filled only here; without a window
    // target they come back as they were.
    fill_if_empty(fields.x, kEmptyCoordinate);
    fill_if_empty(fields.y, kEmptyCoordinate);
    const auto kind = fields.window.background ? script::WindowKind::Background : script::WindowKind::Click;
    // The item values are decimal texts starting at "1", so item 1 of the buttons goes into the
    // row as 2. fields_of() takes the 1 off again.
    script::Row row = window_row(fields.window, kind, fields.x, fields.y, fields.delay, text_to_int(button.value),
                                 text_to_int(state.value));
    return {std::move(fields), std::move(row)};
  }
  std::string summary(button.text);
  summary += " > ";
  summary += state.text;
  script::Row row = make_row(script::kind_code(script::Kind::Mouse), button.value, state.value, fields.delay, summary);
  return {std::move(fields), std::move(row)};
}

Submitted<KeyFields> submit(KeyFields fields) {
  fill_if_empty(fields.delay, kDefaultDelay);
  const Item& state = item_at(kKeyStateItems, fields.state);
  // The summary names the key while the action line keeps the code as typed. A code without a name
  // leaves just "按键" before the " > ".
  std::string summary = "按键" + key_label(fields.code);
  summary += " > ";
  summary += state.text;
  script::Row row = make_row(script::kind_code(script::Kind::Key), fields.code, state.value, fields.delay, summary);
  return {std::move(fields), std::move(row)};
}

Submitted<ComboFields> submit(ComboFields fields) {
  fill_if_empty(fields.delay, kDefaultDelay);
  std::string summary = "组合键" + key_label(fields.first);
  summary += "+";
  summary += key_label(fields.second);
  // The second value of this line is a key code too, not a state. The initial fields 17 and 49 are
  // described as "组合键Ctrl键+1键".
  script::Row row =
      make_row(script::kind_code(script::Kind::Combo), fields.first, fields.second, fields.delay, summary);
  return {std::move(fields), std::move(row)};
}

std::string key_label(std::string_view code_text) { return keys::name_of(text_to_int(code_text)); }

// Uses the same name table as key_label(), so a pressed key and its code typed by hand show the
// same label.
CapturedKey capture_key(int virtual_key) { return {std::to_string(virtual_key), keys::name_of(virtual_key)}; }

CoordinateCaptions coordinate_captions(bool offset) {
  return offset ? CoordinateCaptions{texts::kOffsetX, texts::kOffsetY} : CoordinateCaptions{texts::kMoveX, texts::kMoveY};
}

std::string_view dialog_caption(ActionDialog dialog) {
  // Without a default case, a compiler that warns about unhandled enumerators points here when
  // ActionDialog grows. The return below covers a value outside the enum.
  switch (dialog) {
    case ActionDialog::MouseMove: return texts::kMouseMoveCaption;
    case ActionDialog::MouseClick: return texts::kMouseClickCaption;
    case ActionDialog::Key: return texts::kKeyCaption;
    case ActionDialog::Combo: return texts::kComboCaption;
    case ActionDialog::Screen: return texts::kScreenCaption;
  }
  return {};
}

std::string_view delay_caption(ActionDialog dialog) {
  return dialog == ActionDialog::Combo ? texts::kComboDelayBefore : texts::kDelayBefore;
}

namespace {

// The index of the item whose value is `value`; nothing when no item has it.
template <size_t N>
std::optional<int> item_index(const std::array<Item, N>& items, std::string_view value) {
  // The match is on the exact text: "1" is found, "01" is not.
  for (size_t i = 0; i < N; ++i)
    if (items[i].value == value) return static_cast<int>(i);
  return std::nullopt;
}

// The dialogs' number boxes hold an optional '-' and digits.
bool integer_text(std::string_view text) {
  // A lone "-" leaves nothing and is refused, and a second "-" counts as a non-digit. There is no
  // range check, so digits of any length pass.
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::optional<RowFields> fields_of(const script::Row& row) {
  const std::optional<script::Action> a = script::parse_action_line(row.action);
  // The screen and window forms are tried only on a line parse_action_line() refuses.
  if (!a) {
    if (const auto screen = script::parse_screen_row(row.action))
      return RowFields{ActionDialog::Screen, screen_fields(*screen)};
    const auto w = script::parse_window_row(row.action);
    if (!w) return std::nullopt;
    const WindowTarget target{true, w->kind == script::WindowKind::Background, w->window_class, w->title};
    const std::string x = std::to_string(w->x), y = std::to_string(w->y), delay = std::to_string(w->delay);
    if (w->kind == script::WindowKind::Move)
      return RowFields{ActionDialog::MouseMove, MouseMoveFields{x, y, false, delay, target}};
    // The row counts buttons and actions from 1, the lists from 0: button 2 is index 1, "鼠标右键".
    return RowFields{ActionDialog::MouseClick, MouseClickFields{w->button - 1, w->action - 1, delay, target, x, y}};
  }
  const std::string delay = std::to_string(a->delay);
  switch (a->type()) {
    case script::Kind::MoveTo:
    case script::Kind::MoveBy:
      if (!integer_text(a->a) || !integer_text(a->b)) return std::nullopt;
      // The window target keeps its default, off, so submitting the opened dialog builds an action
      // line again, not a window row.
      return RowFields{ActionDialog::MouseMove, MouseMoveFields{a->a, a->b, a->type() == script::Kind::MoveBy, delay}};
    case script::Kind::Mouse: {
      const auto button = item_index(kMouseButtonItems, a->a);
      const auto state = item_index(kClickStateItems, a->b);
      // A value missing from its list refuses the whole row; carried on as a bad index, it would
      // be shown as item 0 and change the row's meaning at the next submit.
      if (!button || !state) return std::nullopt;
      return RowFields{ActionDialog::MouseClick, MouseClickFields{*button, *state, delay}};
    }
    case script::Kind::Key: {
      // Key state values start at "0", so value and index coincide here, unlike in the mouse
      // lists. The lookup still refuses a text that is none of them.
      const auto state = item_index(kKeyStateItems, a->b);
      if (!state || !integer_text(a->a)) return std::nullopt;
      return RowFields{ActionDialog::Key, KeyFields{a->a, *state, delay}};
    }
    case script::Kind::Combo:
      if (!integer_text(a->a) || !integer_text(a->b)) return std::nullopt;
      return RowFields{ActionDialog::Combo, ComboFields{a->a, a->b, delay}};
    case script::Kind::Other:
      break;
  }
  return std::nullopt;
}

}  // namespace sk::editor
