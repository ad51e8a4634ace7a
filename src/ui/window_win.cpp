/*
 * Reads and writes control texts by control id, converting between UTF-8 and the wide strings the
 * system uses.
 */
#include "ui/window_win.h"

#include "support/wide_win.h"
#include "ui/controls.h"
#include "ui/dialog_win.h"

namespace sk::ui {

void Window::set_text(int id, std::string_view utf8) { ui::set_text(control(id), utf8); }

std::string Window::control_text(int id) const { return text_of(control(id)); }

std::string Window::input_type_text(int id) const {
  // Until the box is made, the stored setting answers; an id other than IDC_MOUSE_TYPE reads the
  // keyboard type.
  if (HWND box = made_control(id)) return text_of(box);
  return settings().text(id == IDC_MOUSE_TYPE ? settings::Key::MouseType : settings::Key::KeyboardType);
}

std::string Window::combo_item(int id, int index) const {
  HWND combo = control(id);
  auto len = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // CB_ERR is negative, so a bad index returns "" just as an empty item does.
  if (len <= 0) return {};
  std::wstring w(static_cast<size_t>(len) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w.data()));
  w.resize(static_cast<size_t>(len));
  return narrow(w);
}

}  // namespace sk::ui
