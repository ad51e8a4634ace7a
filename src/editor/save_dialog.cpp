/*
 * Fills the save dialog's boxes from the selected script, or from a name made of the current time.
 */
#include "editor/save_dialog.h"

namespace sk::editor {

std::string proposed_script_name(std::string_view selected_script, const script::LocalTime& now) {
  return selected_script.empty() ? script::default_script_name(now) : std::string(selected_script);
}

SaveDialogFields open_save_dialog(const std::filesystem::path& dir, std::string_view selected_script,
                                  std::string_view repeat_text, const script::LocalTime& now) {
  SaveDialogFields fields;
  fields.name = proposed_script_name(selected_script, now);
  fields.repeat = repeat_text;
  // Needs the name settled above: the description belongs to the file the dialog proposes to
  // write.
  fields.description = script::read_description(dir, fields.name);
  return fields;
}

}  // namespace sk::editor
