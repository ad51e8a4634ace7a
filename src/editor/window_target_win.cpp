/*
 * Turns a window handle, delivered as text in an edit box, into a window target plus a point, and
 * keeps the click dialog's controls in step with it. attach comes first, since it stores the
 * dialog that on_command and read use. A change of the handle box then runs pick_from_handle and
 * show_pick, and read merges the remembered target with the current state of the controls.
 */
#include "editor/window_target_win.h"

#include <string>

#include "editor/texts.h"
#include "support/wide_win.h"
#include "ui/controls.h"
#include "tools/picker.h"
#include "tools/window_ops_win.h"
#include "ui/dialog_win.h"

namespace sk::editor {

std::optional<WindowPick> pick_from_handle(std::string_view handle_text) {
  const HWND picked = tools::window_handle(tools::handle_from_text(handle_text));
  // The handle may name a child control, so climb to the top-level window; class, title and point
  // then all refer to the same window.
  const HWND top = picked && IsWindow(picked) ? GetAncestor(picked, GA_ROOT) : nullptr;
  if (!top) return std::nullopt;
  wchar_t name[257];
  const int n = GetClassNameW(top, name, 257);
  std::wstring title(static_cast<size_t>(GetWindowTextLengthW(top)) + 1, L'\0');
  title.resize(static_cast<size_t>(GetWindowTextW(top, title.data(), static_cast<int>(title.size()))));
  // Taken from the live pointer, so it must be read before the pointer moves on. Above or left of
  // the client area it is negative.
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(top, &p);
  return WindowPick{{true, false, narrow(std::wstring_view(name, n > 0 ? static_cast<size_t>(n) : 0)), narrow(title)},
                    p.x, p.y};
}

void show_pick(HWND dlg, const WindowPick& pick, int x_box, int y_box, int name_box, int option_box) {
  ui::set_item_text(dlg, x_box, std::to_string(pick.x));
  ui::set_item_text(dlg, y_box, std::to_string(pick.y));
  ui::set_item_text(dlg, name_box, window_target_text(pick.target));
  CheckDlgButton(dlg, option_box, BST_CHECKED);
}

void ClickWindowControls::attach(HWND dlg, const MouseClickFields& first) {
  dlg_ = dlg;
  ui::set_item_text(dlg, IDC_DLG_WINDOW, texts::kWindowOption);
  ui::set_item_text(dlg, IDC_DLG_BACKGROUND, texts::kBackgroundOption);
  picker_.attach(GetDlgItem(dlg, IDC_DLG_PICKER), GetDlgItem(dlg, IDC_DLG_HANDLE));
  for (int id : {IDC_DLG_X, IDC_DLG_Y}) ui::allow_integers_only(GetDlgItem(dlg, id));
  window_ = first.window;
  ui::set_item_text(dlg, IDC_DLG_X, first.x);
  ui::set_item_text(dlg, IDC_DLG_Y, first.y);
  ui::set_item_text(dlg, IDC_DLG_WINDOW_NAME, window_target_text(window_));
  CheckDlgButton(dlg, IDC_DLG_WINDOW, first.window.on ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_DLG_BACKGROUND, first.window.background ? BST_CHECKED : BST_UNCHECKED);
}

bool ClickWindowControls::on_command(int id, int code) {
  if (id != IDC_DLG_HANDLE || code != EN_CHANGE) return false;
  if (auto pick = pick_from_handle(ui::item_text(dlg_, IDC_DLG_HANDLE))) {
    window_ = pick->target;
    show_pick(dlg_, *pick, IDC_DLG_X, IDC_DLG_Y, IDC_DLG_WINDOW_NAME, IDC_DLG_WINDOW);
  }
  // Reported as handled even when the text names no window; the earlier pick then stays in place.
  return true;
}

MouseClickFields ClickWindowControls::read(MouseClickFields fields) const {
  fields.window = window_;
  // A checked box without a target text counts as off.
  fields.window.on =
      IsDlgButtonChecked(dlg_, IDC_DLG_WINDOW) == BST_CHECKED && !window_target_text(window_).empty();
  fields.window.background = IsDlgButtonChecked(dlg_, IDC_DLG_BACKGROUND) == BST_CHECKED;
  fields.x = ui::item_text(dlg_, IDC_DLG_X);
  fields.y = ui::item_text(dlg_, IDC_DLG_Y);
  return fields;
}

}  // namespace sk::editor
