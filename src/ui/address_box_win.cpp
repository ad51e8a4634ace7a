/*
 * Shows a modal dialog with an address preselected for copying; the caller's strings travel to
 * WM_INITDIALOG through a stack struct, and nothing typed is read back.
 */
#include "ui/address_box_win.h"

#include <string>

#include "ui/controls.h"
#include "ui/dialog_win.h"

namespace sk {
namespace {

struct AddressBox {
  std::string_view title, prompt, address;
};

INT_PTR CALLBACK address_box_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      const auto* box = reinterpret_cast<const AddressBox*>(lp);
      ui::set_text(dlg, box->title);
      ui::set_item_text(dlg, IDC_EXT_ADDRESS_PROMPT, box->prompt);
      ui::set_item_text(dlg, IDC_EXT_ADDRESS_EDIT, box->address);
      HWND edit = GetDlgItem(dlg, IDC_EXT_ADDRESS_EDIT);
      SetFocus(edit);
      SendMessageW(edit, EM_SETSEL, 0, -1);  // ready to copy
      // FALSE keeps the focus set above; TRUE would let the dialog manager move it to its default
      // control.
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(dlg, LOWORD(wp));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void show_address_box(HWND owner, std::string_view title, std::string_view prompt, std::string_view address) {
  // Views are enough here: DialogBoxParamW returns only after the dialog has ended.
  AddressBox box{title, prompt, address};
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_EXT_ADDRESS), owner, &address_box_proc,
                  reinterpret_cast<LPARAM>(&box));
}

}  // namespace sk
