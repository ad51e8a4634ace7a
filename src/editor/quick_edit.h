#pragma once
// The quick-edit dialog: a selected row's two texts edited raw. "立即修改" stores them as typed when
// the action-line expression occurs anywhere in the first text; otherwise it refuses and the dialog
// stays open.
#include <optional>
#include <string>
#include <string_view>

#include "script/script_file.h"

namespace sk::editor {

enum class QuickEditCheck {
  Accepted,
  EngineFailed,  // the expression could not be compiled or run
  NoActionLine,  // "(y|@y|s|j|j2)-(.+?),(.+?):(.+?);" occurs nowhere in the text
};

// Letter case ignored, "^"/"$" at every line, the first occurrence only.
QuickEditCheck check_quick_edit(std::string_view action_text);

// The refusal's message box (title "无法保存", no icon); nothing for Accepted.
std::optional<script::Message> quick_edit_refusal(QuickEditCheck check);

// "立即修改": the row to store over the selected row (both texts exactly as typed, then the dialog
// closes), or the refusal to show.
struct QuickEdit {
  std::optional<script::Row> row;
  std::optional<script::Message> refusal;
};
QuickEdit apply_quick_edit(std::string_view action_text, std::string_view description_text);

// The dialog opens on a double-click only when a row is selected (the caption and boxes come from it).
inline bool quick_edit_opens(int selected) { return selected >= 0; }

// The coding-rules page: the service base (no trailing '/') + "/zuroro/code.html"; "" while the
// program has no service base (offline), when the link has nowhere to go.
std::string coding_rules_url(std::string_view service_base);

}  // namespace sk::editor
