#pragma once
// The control IDs a dialog template (DLGTEMPLATE or DLGTEMPLATEEX, as stored in resources) names,
// read without making the dialog: the main window knows which page holds a control before the page
// exists.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace sk::ui {

// IDs in template order, -1 (unnamed statics) included; nullopt when the bytes end early.
std::optional<std::vector<int>> dialog_control_ids(std::span<const std::byte> tmpl);

}  // namespace sk::ui
