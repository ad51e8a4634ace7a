// The external window control window "霜岭外部窗口控制模块": pick a window, fade it, place it.
#include <windows.h>
#include <commctrl.h>

#include <array>

#include "ui/controls.h"
#include "ui/dialog_win.h"
#include "tools/picker.h"
#include "tools/placement.h"
#include "tools/texts.h"
#include "tools/transparency.h"
#include "tools/window_ops_win.h"
#include "tools/window_picker_win.h"
#include "tools/window_tools_win.h"
#include "ui/status_log_win.h"

namespace sk::tools {

using ui::item_text;
using ui::set_item_text;
using ui::set_text;
using ui::show_message;
using ui::text_of;
namespace {

// The picked window handle: kept for the whole run, it outlives the window (not saved).
WindowId g_picked = 0;

// 按钮1 ... 按钮5 in the order of kPlacementButtons; 标签1 ... 标签4 in the order of the labels.
constexpr std::array<int, kPlacementButtons.size()> kPlaceIds = {IDC_WC_PLACE_1, IDC_WC_PLACE_2, IDC_WC_PLACE_3,
                                                                  IDC_WC_PLACE_4, IDC_WC_PLACE_5};
constexpr std::array<int, 4> kLabelIds = {IDC_WC_LABEL_1, IDC_WC_LABEL_2, IDC_WC_LABEL_3, IDC_WC_LABEL_4};

// The handle box is the single source for the target: the buttons and the slider parse its text
// afresh when they act, so a typed handle and a picked one take the same path. EN_CHANGE keeps
// g_picked in step for the next time the dialog opens.
class WindowControl {
 public:
  explicit WindowControl(const Shell& shell) : shell_(shell) {}

  void run() {
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_WINDOW_CONTROL), shell_.owner,
                    &WindowControl::proc, reinterpret_cast<LPARAM>(this));
  }

 private:
  static INT_PTR CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtrW(hwnd, DWLP_USER, lp);
      auto* self = reinterpret_cast<WindowControl*>(lp);
      self->hwnd_ = hwnd;
      self->on_init();
      return TRUE;
    }
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find DWLP_USER still zero; FALSE
    // leaves them to the dialog manager.
    auto* self = reinterpret_cast<WindowControl*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return self ? self->on_message(msg, wp, lp) : FALSE;
  }

  void on_init() {
    set_text(hwnd_, texts::kControlWindowCaption);
    for (auto [id, text] : {std::pair{IDC_WC_INSTRUCTION, texts::kControlInstruction},
                            std::pair{IDC_WC_TRANSPARENCY, texts::kTransparencyGroup},
                            std::pair{IDC_WC_POSITION, texts::kPositionGroup},
                            std::pair{IDC_WC_TRANSLUCENT, texts::kMakeTranslucent},
                            std::pair{IDC_WC_NORMAL, texts::kBackToNormal}})
      set_item_text(hwnd_, id, text);
    for (size_t i = 0; i < kPlaceIds.size(); ++i) set_item_text(hwnd_, kPlaceIds[i], kPlacementButtons[i].caption);
    HWND slider = GetDlgItem(hwnd_, IDC_WC_SLIDER);
    // Range before position, because the trackbar clamps a position to its current range.
    // TBM_SETPOS sends no WM_HSCROLL, so opening the dialog fades nothing.
    SendMessageW(slider, TBM_SETRANGE, FALSE, MAKELPARAM(kSliderMin, kSliderMax));
    SendMessageW(slider, TBM_SETPOS, TRUE, kSliderStart);
    picker_.attach(GetDlgItem(hwnd_, IDC_WC_PICKER), GetDlgItem(hwnd_, IDC_WC_HANDLE));
    // Writing the text raises EN_CHANGE, so on_command() parses the same handle back into
    // g_picked. With g_picked at 0 the box stays as the template made it.
    if (g_picked > 0) set_item_text(hwnd_, IDC_WC_HANDLE, handle_text(g_picked));
  }

  INT_PTR on_message(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_COMMAND: return on_command(LOWORD(wp), HIWORD(wp)) ? TRUE : FALSE;
      case WM_HSCROLL:
        // TB_ENDTRACK only reports that the key or button was let go, after the position was
        // handled; skipping it avoids applying the same alpha twice.
        if (reinterpret_cast<HWND>(lp) == GetDlgItem(hwnd_, IDC_WC_SLIDER) && LOWORD(wp) != TB_ENDTRACK)
          slider_moved();
        return TRUE;
      default: return FALSE;
    }
  }

  bool on_command(int id, int code) {
    if (id == IDC_WC_HANDLE && code == EN_CHANGE) {
      // Typed or picked: the box is the picked handle.
      g_picked = handle_from_text(handle_box());
      return true;
    }
    // Esc arrives as IDCANCEL with a zero high word, which equals BN_CLICKED, so it passes this
    // test.
    if (code != BN_CLICKED) return false;
    switch (id) {
      case IDC_WC_TRANSLUCENT: make_translucent_clicked(); return true;
      case IDC_WC_NORMAL: restore_window_style(handle_from_text(handle_box())); return true;
      case IDCANCEL:
        // Ends a drag still in progress while the picture box exists, giving back the mouse
        // capture and the arrow pointer.
        picker_.cancel();
        EndDialog(hwnd_, IDCANCEL);
        return true;
      default: break;
    }
    for (size_t i = 0; i < kPlaceIds.size(); ++i) {
      if (id == kPlaceIds[i]) {
        place(kPlacementButtons[i].corner);
        return true;
      }
    }
    return false;
  }

  std::string handle_box() const { return item_text(hwnd_, IDC_WC_HANDLE); }
  int slider_position() const {
    return static_cast<int>(SendDlgItemMessageW(hwnd_, IDC_WC_SLIDER, TBM_GETPOS, 0, 0));
  }

  void make_translucent_clicked() {
    const std::string handle = handle_box();
    // Logged before the check, so a refused attempt leaves a line too.
    if (shell_.log) shell_.log(texts::control_log_line(handle));
    if (const auto refusal = transparency_refusal(handle)) {
      show_message(hwnd_, *refusal);
      return;
    }
    make_translucent(handle_from_text(handle), slider_alpha(slider_position()));
  }

  // Can run many times in one drag, so a handle that slider_fades() turns down is passed over with
  // no message and no log line.
  void slider_moved() {
    const std::string handle = handle_box();
    if (slider_fades(handle)) make_translucent(handle_from_text(handle), slider_alpha(slider_position()));
  }

  void place(Corner corner) {
    HWND target = window_handle(handle_from_text(handle_box()));
    // A handle that names no window counts as 0 by 0 in the placement.
    const WindowRect now = window_rect(target).value_or(WindowRect{});
    const PlacementOutcome outcome =
        place_window(corner, screen_size(), Size{now.width, now.height}, taskbar_thickness());
    move_window(target, outcome.at);
    // An empty entry leaves that label's earlier text standing.
    for (size_t i = 0; i < kLabelIds.size(); ++i)
      if (outcome.labels[i]) set_item_text(hwnd_, kLabelIds[i], *outcome.labels[i]);
  }

  const Shell& shell_;
  HWND hwnd_ = nullptr;
  WindowPicker picker_;
};

}  // namespace

// The callbacks hold `window` by reference, so the Shell must not outlive it; the HWND is read
// once, here, so the window must already be created.
Shell shell_of(ui::Window& window) {
  return {window.hwnd(), [&window](std::string_view line) { window.log().append(line); },
          [&window] { window.set_topmost(false); }};
}

void show_window_control(const Shell& shell) {
  if (shell.drop_topmost) shell.drop_topmost();
  // Registers the trackbar class, which must exist before a dialog template that uses it can be
  // created.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  WindowControl control(shell);
  control.run();
}

}  // namespace sk::tools
