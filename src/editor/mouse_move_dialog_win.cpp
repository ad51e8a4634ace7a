// The mouse-move action dialog "鼠标移动动作 - 霜岭编程": the action's fields, and the pointer tools
// that fill them (window picker, coordinate readout, magnifier_win.h).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "ui/controls.h"
#include "editor/action_dialogs.h"
#include "editor/texts.h"
#include "support/wide_win.h"
#include "ui/dialog_win.h"
#include "tools/picker.h"
#include "tools/pointer_tools.h"
#include "tools/texts.h"
#include "tools/window_ops_win.h"
#include "tools/window_picker_win.h"
#include "tools/window_tools_win.h"
#include "editor/magnifier_win.h"
#include "editor/mouse_move_dialog_win.h"
#include "editor/window_target_win.h"

namespace sk::editor {
namespace {

using namespace sk::tools;
using namespace sk::ui;

// ---- The dialog -----------------------------------------------------------------------------------

class MouseMoveDialog;
// The open dialogs; each leaves at WM_NCDESTROY.
std::vector<std::unique_ptr<MouseMoveDialog>> g_open;

// One object per open dialog, owned by g_open from before its window is created until
// WM_NCDESTROY. The control callbacks capture `this`, so it must stay at one address for that
// whole time.
class MouseMoveDialog {
 public:
  MouseMoveDialog(Shell shell, MouseMoveFields fields, std::function<void(script::Row)> place)
      : shell_(std::move(shell)), first_(std::move(fields)), place_(std::move(place)) {}

  HWND hwnd() const { return hwnd_; }

  // Shared by every open dialog: the object travels through CreateDialogParamW's last argument
  // into DWLP_USER, and each later message finds its own dialog there.
  static INT_PTR CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtrW(hwnd, DWLP_USER, lp);
      auto* self = reinterpret_cast<MouseMoveDialog*>(lp);
      // CreateDialogParamW has not returned yet at this point, so the handle has to be stored here
      // for on_init() to reach its controls.
      self->hwnd_ = hwnd;
      self->on_init();
      return TRUE;
    }
    auto* self = reinterpret_cast<MouseMoveDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, and those after WM_NCDESTROY find no
    // pointer and get the default handling.
    if (!self) return FALSE;
    if (msg == WM_NCDESTROY) {
      // The slot is cleared before the object goes, so a late message cannot reach freed memory.
      // Erasing from g_open destroys `self`, hence the immediate return without on_message().
      SetWindowLongPtrW(hwnd, DWLP_USER, 0);
      std::erase_if(g_open, [self](const auto& d) { return d.get() == self; });
      return FALSE;
    }
    return self->on_message(msg, wp, lp);
  }

 private:
  void on_init() {
    set_text(hwnd_, dialog_caption(ActionDialog::MouseMove));
    const MouseMoveFields& fields = first_;
    for (auto [id, text] : {std::pair{IDC_MM_OFFSET, texts::kOffsetOption},
                            std::pair{IDC_MM_DELAY_BEFORE, delay_caption(ActionDialog::MouseMove)},
                            std::pair{IDC_MM_DELAY_AFTER, texts::kDelayAfter},
                            std::pair{IDC_MM_SUBMIT, texts::kSubmit},
                            std::pair{IDC_MM_WINDOW, texts::kWindowOption},
                            std::pair{IDC_MM_RELATIVE, tools::texts::kRelativeOption}})
      set_item_text(hwnd_, id, text);
    // Set directly because the CheckDlgButton in write_fields() sends no BN_CLICKED, so the
    // handler that normally switches the captions does not run.
    show_captions(fields.offset);
    write_fields(fields);
    std::string help(texts::kMoveHelp);
    help += "\r\n\r\n";
    help += texts::kOffsetHelp;
    set_item_text(hwnd_, IDC_MM_HELP, help);
    for (int id : {IDC_MM_X, IDC_MM_Y, IDC_MM_DELAY})
      allow_integers_only(GetDlgItem(hwnd_, id));

    picker_.attach(GetDlgItem(hwnd_, IDC_MM_PICKER), GetDlgItem(hwnd_, IDC_MM_HANDLE));
    // Each magnifier frame overwrites both coordinate boxes, so they follow the pointer while the
    // button is held. The colour is ignored, since a move needs just the point.
    magnifier_.attach(hwnd_, GetDlgItem(hwnd_, IDC_MM_MAGNIFIER), GetDlgItem(hwnd_, IDC_MM_CANVAS), IDT_MM_MAGNIFIER,
                      [this](const MagnifierFrame& f, COLORREF) {
                        set_item_text(hwnd_, IDC_MM_X, f.x_text);
                        set_item_text(hwnd_, IDC_MM_Y, f.y_text);
                      });
    // Runs for the dialog's whole life, whether or not a tool is in use; WM_DESTROY stops it.
    SetTimer(hwnd_, IDT_MM_READOUT, kReadoutTickMs, nullptr);
  }

  INT_PTR on_message(UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
      case WM_COMMAND: return on_command(LOWORD(wp), HIWORD(wp)) ? TRUE : FALSE;
      case WM_TIMER:
        // Two timers share this message. The magnifier compares the ID with its own and ignores a
        // foreign one.
        if (wp == IDT_MM_READOUT) update_readout();
        else magnifier_.on_timer(wp);
        return TRUE;
      case WM_CLOSE:
        // The dialog is modeless, so it ends with DestroyWindow; EndDialog would merely hide it
        // and leave the object in g_open.
        DestroyWindow(hwnd_);
        return TRUE;
      // This arrives before the child windows are destroyed, so the canvas and the boxes still
      // exist while the tools let go of them. The object itself lives on until WM_NCDESTROY.
      case WM_DESTROY:
        // Whatever the pointer tools hold goes now: timers, the capture, the device contexts.
        KillTimer(hwnd_, IDT_MM_READOUT);
        picker_.cancel();
        magnifier_.cancel();
        return TRUE;
      default: return FALSE;
    }
  }

  bool on_command(int id, int code) {
    // Reacts to the handle box's text, however it got there. Text that yields no pick changes
    // nothing, so the previous window stays remembered.
    if (id == IDC_MM_HANDLE && code == EN_CHANGE) {
      // A pick: the point of the window under it, should the row follow that window.
      if (auto pick = pick_from_handle(item_text(hwnd_, IDC_MM_HANDLE))) {
        // Remembered even while the window option is off; read_fields() decides at the submit
        // whether it counts.
        window_ = pick->target;
        if (IsDlgButtonChecked(hwnd_, IDC_MM_WINDOW) == BST_CHECKED)
          show_pick(hwnd_, *pick, IDC_MM_X, IDC_MM_Y, IDC_MM_WINDOW_NAME, IDC_MM_WINDOW);
        else
          last_pick_ = *pick;
      }
      return true;
    }
    if (code != BN_CLICKED) return false;
    switch (id) {
      case IDC_MM_WINDOW:
        // Ticking the option after picking catches up on the pick that was held back, filling in
        // the coordinates and the window name then.
        if (IsDlgButtonChecked(hwnd_, IDC_MM_WINDOW) == BST_CHECKED && last_pick_)
          show_pick(hwnd_, *last_pick_, IDC_MM_X, IDC_MM_Y, IDC_MM_WINDOW_NAME, IDC_MM_WINDOW);
        return true;
      case IDC_MM_SUBMIT: submit(); return true;
      case IDC_MM_OFFSET: show_captions(IsDlgButtonChecked(hwnd_, IDC_MM_OFFSET) == BST_CHECKED); return true;
      case IDC_MM_RELATIVE: relative_clicked(); return true;
      case IDCANCEL: DestroyWindow(hwnd_); return true;
      default: return false;
    }
  }

  // ---- The action ----

  void show_captions(bool offset) {
    const CoordinateCaptions captions = coordinate_captions(offset);
    set_item_text(hwnd_, IDC_MM_X_CAPTION, captions.x);
    set_item_text(hwnd_, IDC_MM_Y_CAPTION, captions.y);
  }

  // Gathers the controls as they stand, without checking the numbers; the window comes from
  // window_, not from the name box.
  MouseMoveFields read_fields() const {
    MouseMoveFields f;
    f.x = item_text(hwnd_, IDC_MM_X);
    f.y = item_text(hwnd_, IDC_MM_Y);
    f.offset = IsDlgButtonChecked(hwnd_, IDC_MM_OFFSET) == BST_CHECKED;
    f.delay = item_text(hwnd_, IDC_MM_DELAY);
    f.window = window_;
    // A ticked option without a nameable window counts as off, so the row is not tied to an empty
    // target.
    f.window.on = IsDlgButtonChecked(hwnd_, IDC_MM_WINDOW) == BST_CHECKED && !window_target_text(window_).empty();
    return f;
  }

  // Used at opening and again after each submit, to show the fields as the submit settled them.
  void write_fields(const MouseMoveFields& f) {
    // An equal text is left alone, because setting it again would move the caret and drop the
    // selection in a box the user may still be editing.
    for (auto [id, text] : {std::pair{IDC_MM_X, &f.x}, std::pair{IDC_MM_Y, &f.y}, std::pair{IDC_MM_DELAY, &f.delay}})
      if (item_text(hwnd_, id) != *text) set_item_text(hwnd_, id, *text);
    CheckDlgButton(hwnd_, IDC_MM_OFFSET, f.offset ? BST_CHECKED : BST_UNCHECKED);
    // With the option off, window_ and its name box keep what they hold, so a window picked
    // earlier can still be switched on after a submit.
    if (!f.window.on) return;
    window_ = f.window;
    CheckDlgButton(hwnd_, IDC_MM_WINDOW, BST_CHECKED);
    set_item_text(hwnd_, IDC_MM_WINDOW_NAME, window_target_text(window_));
  }

  void submit() {
    // Qualified because this member function hides the free submit() that builds the row.
    Submitted<MouseMoveFields> done = editor::submit(read_fields());
    write_fields(done.fields);
    // The dialog stays open, so one dialog can place several rows; an empty callback is allowed
    // and the row is then discarded.
    if (place_) place_(std::move(done.row));
  }

  // ---- Coordinate readout ----

  void update_readout() {
    POINT p{};
    GetCursorPos(&p);
    // Left empty for screen coordinates; holding a value makes the readout relative to that point.
    std::optional<Point> origin;
    if (IsDlgButtonChecked(hwnd_, IDC_MM_RELATIVE) == BST_CHECKED) {
      // A handle that names no window leaves the origin at 0,0, as the failed call does.
      POINT o{0, 0};
      // Turns the client area's corner 0,0 into screen coordinates, so the origin excludes the
      // window's caption and borders. It is looked up on each tick and thus follows a window that
      // moves.
      ClientToScreen(window_handle(handle_from_text(item_text(hwnd_, IDC_MM_HANDLE))), &o);
      origin = Point{o.x, o.y};
    }
    const std::string text = tools::texts::readout_text(Point{p.x, p.y}, origin);
    // Rewriting an unchanged text every second would flicker and drop the user's selection.
    if (item_text(hwnd_, IDC_MM_READOUT) != text) set_item_text(hwnd_, IDC_MM_READOUT, text);
  }

  void relative_clicked() {
    if (const auto refusal = relative_readout_refusal(item_text(hwnd_, IDC_MM_HANDLE))) {
      // Unticked before the message appears, so a readout tick while it is up already shows screen
      // coordinates. CheckDlgButton sends no click, so this handler does not run again.
      CheckDlgButton(hwnd_, IDC_MM_RELATIVE, BST_UNCHECKED);
      show_message(hwnd_, *refusal);
    }
  }

  Shell shell_;
  MouseMoveFields first_;  // what the dialog opens with
  std::function<void(script::Row)> place_;
  WindowTarget window_;                 // the window "相对窗口" names
  std::optional<WindowPick> last_pick_;  // a pick made while "相对窗口" was off
  // Null until WM_INITDIALOG.
  HWND hwnd_ = nullptr;
  WindowPicker picker_;
  Magnifier magnifier_;
};

}  // namespace

void open_mouse_move_dialog(const Shell& shell, MouseMoveFields fields, std::function<void(script::Row)> place) {
  if (shell.drop_topmost) shell.drop_topmost();
  // Registered before the window exists, because WM_INITDIALOG already runs on the object inside
  // CreateDialogParamW.
  auto& dialog = g_open.emplace_back(std::make_unique<MouseMoveDialog>(shell, std::move(fields), std::move(place)));
  // Growing g_open moves the owning pointers but not the objects, so this pointer stays good where
  // the reference above might not.
  MouseMoveDialog* self = dialog.get();
  HWND hwnd = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MOUSE_MOVE), nullptr,
                                 &MouseMoveDialog::proc, reinterpret_cast<LPARAM>(self));
  // Without a window no WM_NCDESTROY is sure to come, so the entry is taken out here; if it
  // already left, nothing matches.
  if (!hwnd) {
    std::erase_if(g_open, [self](const auto& d) { return d.get() == self; });
    return;
  }
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
}

void close_mouse_move_dialogs() {
  std::vector<HWND> open;
  // The handles are copied first because each DestroyWindow erases an entry from g_open, which
  // would invalidate an iteration over it.
  for (const auto& d : g_open) open.push_back(d->hwnd());
  for (HWND d : open) DestroyWindow(d);  // each leaves g_open at its WM_NCDESTROY
}

}  // namespace sk::editor
