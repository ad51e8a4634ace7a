#pragma once
// The save dialog ("生成脚本 - 霜岭编程"): what its three boxes show when it opens. "保存" then calls
// script::save_script() with the boxes' texts and the action list's rows, shows its message and
// closes the dialog whether the save succeeded or not; "取消" closes it without saving.
#include <filesystem>
#include <string>
#include <string_view>

#include "script/script_file.h"

namespace sk::editor {

struct SaveDialogFields {
  std::string name;         // 编辑框1
  std::string repeat;       // 编辑框2
  std::string description;  // 编辑框3, CR LF between lines
  bool operator==(const SaveDialogFields&) const = default;
};

// The selected entry of the script list, or "zuroro_" + the compact date and time + ".ini" when
// none is selected.
std::string proposed_script_name(std::string_view selected_script, const script::LocalTime& now);

// name := proposed_script_name(); repeat := the main window's repeat-count text as it stands;
// description := the comment block of dir/name ("" when there is no such file).
SaveDialogFields open_save_dialog(const std::filesystem::path& dir, std::string_view selected_script,
                                  std::string_view repeat_text, const script::LocalTime& now);

}  // namespace sk::editor
