/*
 * Runs the script editor's windows on the UI thread: choosers, action dialogs, the list's keys and
 * menu, quick edit, saving and the script viewer. A chooser fixes the mode and position, an action
 * dialog turns its controls into a row, and place() puts that row into the shared ActionList using
 * the selection at that moment. Modal dialogs work on an argument record on their caller's stack,
 * while the modeless ones own a heap record until their window is gone. Before rows are dropped,
 * may_drop_rows() can lead into the save dialog, whose result decides whether the caller goes on.
 * The viewer alone uses a second thread, which finds comment ranges and passes them back through a
 * locked queue.
 */
#include "editor/editor_win.h"

#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <stop_token>

#include "editor/action_dialogs.h"
#include "editor/action_list_win.h"
#include "editor/clipboard_rows.h"
#include "editor/history.h"
#include "editor/mouse_move_dialog_win.h"
#include "editor/screen_dialog_win.h"
#include "editor/window_target_win.h"
#include "editor/script_library_win.h"
#include "editor/font_size.h"
#include "editor/quick_edit.h"
#include "editor/save_dialog.h"
#include "editor/script_viewer.h"
#include "editor/texts.h"
#include "script/local_time_win.h"
#include "support/dynapi_win.h"
#include "support/handle_win.h"
#include "support/processes_win.h"
#include "support/wide_win.h"
#include "support/worker_win.h"
#include "tools/window_tools_win.h"
#include "ui/controls.h"
#include "ui/dialog_win.h"
#include "ui/key_capture_win.h"

namespace sk {
namespace {

// Unnamed labels of the dialog templates.
constexpr int kDelayLabel = 3090, kDelayUnit = 3091, kAdvice = 3092, kPrompt = 3093, kQuickNote = 3094;
constexpr int kSaveNameLabel = 3095, kSaveRepeatLabel = 3096, kSaveDescriptionLabel = 3097, kSaveNote = 3098;

using ui::item_text;
using ui::set_item_text;
using ui::show_message;

// Appends the items and selects the first. Callers store and read the choice as an index into the
// same array, so the combo box must keep the items in this order.
template <size_t N>
void fill(HWND combo, const std::array<editor::Item, N>& items) {
  for (const auto& item : items) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item.text).c_str()));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

// The index of the chosen item, or -1 (CB_ERR) when nothing is chosen.
int selection(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

// The argument a dialog was opened with, kept on it from WM_INITDIALOG on (null before).
template <class T>
T* dialog_args(HWND dlg, UINT msg, LPARAM lp) {
  // Stored before it is read, so the WM_INITDIALOG handler already has its argument. The dialog
  // does not own the record: it lies on the stack of the function that runs the modal dialog.
  if (msg == WM_INITDIALOG) SetWindowLongPtrW(dlg, DWLP_USER, lp);
  return reinterpret_cast<T*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

// ---- The chooser -------------------------------------------------------------------------------------

// The chooser buttons in kChooserButtons' order.
constexpr int kChooserIds[] = {IDC_CHOOSER_MOVE, IDC_CHOOSER_CLICK, IDC_CHOOSER_KEY, IDC_CHOOSER_COMBO, IDC_CHOOSER_SCREEN};
// A button's position in one table is used as an index into the other, so a length mismatch must
// stop the build. The order is not checked here and has to be kept by hand.
static_assert(std::size(kChooserIds) == editor::kChooserButtons.size());

// Carries the request into the chooser and the answer out. `chosen` stays empty when the user
// cancels, and open_chooser() reads `after_selected` for Add alone.
struct ChooserArgs {
  ScriptEditor* editor;
  editor::EditMode mode;
  std::optional<editor::ActionDialog> chosen;
  bool after_selected = false;
  std::optional<editor::ActionDialog> row_kind;  // modify: the dialog that made the selected row
};

// One procedure for both the add and the modify chooser. It changes no rows: a button click just
// records the choice and closes the dialog, and open_chooser() acts on it afterwards.
INT_PTR CALLBACK chooser_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* args = dialog_args<ChooserArgs>(dlg, msg, lp);
  switch (msg) {
    case WM_INITDIALOG: {
      const bool add = args->mode == editor::EditMode::Add;
      SetWindowTextW(dlg, widen(add ? editor::texts::kAddChooserCaption : editor::texts::kModifyChooserCaption).c_str());
      for (size_t i = 0; i < editor::kChooserButtons.size(); ++i) {
        const auto& b = editor::kChooserButtons[i];
        set_item_text(dlg, kChooserIds[i], add ? b.add_caption : b.modify_caption);
      }
      set_item_text(dlg, IDC_CHOOSER_NOTE, add ? editor::texts::kAddChooserNote : editor::texts::kModifyChooserPrompt);
      // The choice of position belongs to adding. It starts at "at the end", so pressing a button
      // straight away appends.
      if (add) {
        set_item_text(dlg, IDC_CHOOSER_END, editor::texts::kInsertAtEnd);
        set_item_text(dlg, IDC_CHOOSER_NEXT, editor::texts::kInsertAfterSelected);
        CheckRadioButton(dlg, IDC_CHOOSER_END, IDC_CHOOSER_NEXT, IDC_CHOOSER_END);
      }
      // The enum value serves as the index here, so ActionDialog must be numbered in the order of
      // kChooserIds: a value of 2 picks IDC_CHOOSER_KEY.
      if (args->row_kind) {
        // Enter opens the dialog that made the row.
        const int id = kChooserIds[static_cast<size_t>(*args->row_kind)];
        SendMessageW(dlg, DM_SETDEFID, static_cast<WPARAM>(id), 0);
        SetFocus(GetDlgItem(dlg, id));
        // FALSE tells the dialog manager that the focus has been set here. TRUE would move it to
        // the default control and undo the SetFocus above.
        return FALSE;
      }
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      // The position found here, not the id, links the control to its entry in kChooserButtons.
      // Ids outside the table give the end pointer and fall through to the Cancel test.
      const auto button = std::find(std::begin(kChooserIds), std::end(kChooserIds), id);
      if (button != std::end(kChooserIds) && HIWORD(wp) == BN_CLICKED) {
        args->chosen = editor::kChooserButtons[static_cast<size_t>(button - std::begin(kChooserIds))].dialog;
        args->after_selected = IsDlgButtonChecked(dlg, IDC_CHOOSER_NEXT) == BST_CHECKED;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// ---- The three editor dialogs of this file ------------------------------------------------------------

// One open editor dialog: its kind, where it hands its rows, and the mode and position of the chooser
// that opened it (another chooser opened later changes neither).
struct EditorDialogAccess {
  // Not owned. ScriptEditor's destructor destroys the open dialogs first, so the pointer holds for
  // as long as the window does.
  ScriptEditor* editor;
  editor::ActionDialog kind;
  // A copy taken when the dialog opened. Each submit uses it again, so a dialog opened for adding
  // keeps adding in the same mode.
  editor::EditState state;
  std::optional<editor::RowFields> first;  // the row being modified, when this dialog made it
  editor::ClickWindowControls window_controls{};  // the click dialog's "相对窗口"

  // The window owns this record: WM_INITDIALOG attaches it and WM_NCDESTROY deletes it. Messages
  // that come before WM_INITDIALOG find a null `self`.
  static INT_PTR CALLBACK proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<EditorDialogAccess*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
      case WM_INITDIALOG:
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        reinterpret_cast<EditorDialogAccess*>(lp)->init(dlg);
        return TRUE;
      case WM_COMMAND:
        if (LOWORD(wp) == IDC_DLG_SUBMIT && HIWORD(wp) == BN_CLICKED) {
          self->submit(dlg);
          return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
          // A modeless dialog has to be destroyed. EndDialog is for modal ones and would leave
          // this window, and with it the record, alive.
          DestroyWindow(dlg);
          return TRUE;
        }
        // init() attaches the window controls for the click dialog alone, so commands of the other
        // kinds must not be passed to them.
        return self && self->kind == editor::ActionDialog::MouseClick &&
                       self->window_controls.on_command(LOWORD(wp), HIWORD(wp))
                   ? TRUE
                   : FALSE;
      case WM_CTLCOLORSTATIC: {
        // The prompt asks to click the white box: the read-only code boxes draw as text fields.
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lp));
        // Read-only edit boxes ask for their colours through WM_CTLCOLORSTATIC, as labels do. The
        // id test keeps the labels on the dialog's own background.
        if (id != IDC_DLG_CODE && id != IDC_DLG_CODE1 && id != IDC_DLG_CODE2) return FALSE;
        const auto dc = reinterpret_cast<HDC>(wp);
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // The brush fills the box, while SetBkColor above covers the ground behind the letters, so
        // both need the same colour. A system colour brush must not be deleted.
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
      }
      case WM_DESTROY:
        // Off the editor's list while the handle is still valid. The record itself stays until
        // WM_NCDESTROY, because the window can still receive messages in between.
        if (self) self->editor->forget(dlg);
        return FALSE;
      case WM_NCDESTROY:
        // WM_NCDESTROY is the last message a window gets, so nothing can read the record after
        // this.
        delete self;
        SetWindowLongPtrW(dlg, DWLP_USER, 0);
        return FALSE;
      default:
        return FALSE;
    }
  }

  // Fills the controls shared by the templates first, then those of the kind. The values come from
  // first_fields(), so a new action and a modified row take the same path.
  void init(HWND dlg) {
    using namespace editor;
    SetWindowTextW(dlg, widen(dialog_caption(kind)).c_str());
    set_item_text(dlg, IDC_DLG_SUBMIT, texts::kSubmit);
    set_item_text(dlg, kDelayLabel, delay_caption(kind));
    set_item_text(dlg, kDelayUnit, texts::kDelayAfter);
    // A starting value: each of the three kinds built below replaces it with the delay of its own
    // fields.
    set_item_text(dlg, IDC_DLG_DELAY, kDefaultDelay);
    ui::allow_integers_only(GetDlgItem(dlg, IDC_DLG_DELAY));
    switch (kind) {
      case ActionDialog::MouseClick: {
        const auto f = first_fields<MouseClickFields>();
        set_item_text(dlg, IDC_DLG_NAME1, texts::kMouseButtonLabel);
        set_item_text(dlg, IDC_DLG_NAME2, texts::kStateLabel);
        fill(GetDlgItem(dlg, IDC_DLG_LIST1), kMouseButtonItems);
        fill(GetDlgItem(dlg, IDC_DLG_LIST2), kClickStateItems);
        // fill() left item 0 selected, so the row's own choice has to be set after it. The fields
        // hold list indexes, the same numbers submit() reads back.
        SendDlgItemMessageW(dlg, IDC_DLG_LIST1, CB_SETCURSEL, static_cast<WPARAM>(f.button), 0);
        SendDlgItemMessageW(dlg, IDC_DLG_LIST2, CB_SETCURSEL, static_cast<WPARAM>(f.state), 0);
        set_item_text(dlg, IDC_DLG_DELAY, f.delay);
        // Receives all the fields, not just the ones shown above. On submit, read() builds the
        // final click fields from this object and the three basic controls.
        window_controls.attach(dlg, f);
        break;
      }
      case ActionDialog::Key: {
        const auto f = first_fields<KeyFields>();
        set_item_text(dlg, kAdvice, texts::kKeyAdvice);
        set_item_text(dlg, kPrompt, texts::kKeyPrompt);
        set_item_text(dlg, IDC_DLG_CODE, f.code);
        set_item_text(dlg, IDC_DLG_NAME1, key_label(f.code));
        set_item_text(dlg, IDC_DLG_NAME2, texts::kStateLabel);
        fill(GetDlgItem(dlg, IDC_DLG_LIST1), kKeyStateItems);
        SendDlgItemMessageW(dlg, IDC_DLG_LIST1, CB_SETCURSEL, static_cast<WPARAM>(f.state), 0);
        set_item_text(dlg, IDC_DLG_DELAY, f.delay);
        // The box takes its content from released keys, and the label beside it follows, so code
        // and key name change together.
        capture(dlg, IDC_DLG_CODE, IDC_DLG_NAME1);
        break;
      }
      case ActionDialog::Combo: {
        const auto f = first_fields<ComboFields>();
        set_item_text(dlg, kAdvice, texts::kComboAdvice);
        set_item_text(dlg, kPrompt, texts::kKeyPrompt);
        set_item_text(dlg, IDC_DLG_CODE1, f.first);
        set_item_text(dlg, IDC_DLG_NAME1, key_label(f.first));
        set_item_text(dlg, IDC_DLG_CODE2, f.second);
        set_item_text(dlg, IDC_DLG_NAME2, key_label(f.second));
        set_item_text(dlg, IDC_DLG_DELAY, f.delay);
        // Each box has its own capture, so the two keys of a combination are set independently and
        // keep their order.
        capture(dlg, IDC_DLG_CODE1, IDC_DLG_NAME1);
        capture(dlg, IDC_DLG_CODE2, IDC_DLG_NAME2);
        break;
      }
      case ActionDialog::MouseMove:
      case ActionDialog::Screen:
        break;  // dialogs of their own
    }
  }

  // The modified row's fields when this dialog made it, else what a new dialog shows.
  template <class Fields>
  Fields first_fields() const {
    // The dialog kind and the type held by the variant must both match. get_if gives null for
    // another type, and the function then falls through to the default fields.
    if (first && first->dialog == kind)
      if (const Fields* f = std::get_if<Fields>(&first->fields)) return *f;
    return Fields{};
  }

  // A key released in a code box names itself there and in the label beside it.
  static void capture(HWND dlg, int box, int label) {
    // The handler holds copies of the handles and ids and nothing of this record, so it does not
    // depend on how long the record lives.
    ui::capture_keys(GetDlgItem(dlg, box), [dlg, box, label](int vk) {
      const editor::CapturedKey k = editor::capture_key(vk);
      set_item_text(dlg, box, k.code);
      set_item_text(dlg, label, k.name);
    });
  }

  // Builds a row from the controls and hands it to place(). The dialog stays open, so every press
  // hands over another row under the same `state`, while the list selection is read afresh each
  // time.
  void submit(HWND dlg) const {
    using namespace editor;
    switch (kind) {
      case ActionDialog::MouseClick: {
        auto s = editor::submit(window_controls.read(
            MouseClickFields{selection(dlg, IDC_DLG_LIST1), selection(dlg, IDC_DLG_LIST2), item_text(dlg, IDC_DLG_DELAY)}));
        // Shows the delay that came back from the submit, so the box agrees with the fields the
        // row was handed over with.
        set_item_text(dlg, IDC_DLG_DELAY, s.fields.delay);
        editor->place(std::move(s.row), state);
        break;
      }
      case ActionDialog::Key: {
        auto s = editor::submit(KeyFields{item_text(dlg, IDC_DLG_CODE), selection(dlg, IDC_DLG_LIST1), item_text(dlg, IDC_DLG_DELAY)});
        set_item_text(dlg, IDC_DLG_DELAY, s.fields.delay);
        editor->place(std::move(s.row), state);
        break;
      }
      case ActionDialog::Combo: {
        auto s = editor::submit(ComboFields{item_text(dlg, IDC_DLG_CODE1), item_text(dlg, IDC_DLG_CODE2), item_text(dlg, IDC_DLG_DELAY)});
        set_item_text(dlg, IDC_DLG_DELAY, s.fields.delay);
        editor->place(std::move(s.row), state);
        break;
      }
      case ActionDialog::MouseMove:
      case ActionDialog::Screen:
        break;
    }
  }
};

// ---- ScriptEditor -----------------------------------------------------------------------------------

ScriptEditor::~ScriptEditor() { close_windows(); }

// Returns true when the command belonged to the editor, so the caller can offer the others
// elsewhere. A refused command is handled too: its message has been shown.
bool ScriptEditor::on_command(int id, int code) {
  using namespace editor;
  if (id == IDC_VIEWER_LINK && code == STN_CLICKED) {
    viewer();
    return true;
  }
  if (code != BN_CLICKED) return false;
  HWND main = window_.hwnd();
  // Read once, before any dialog opens, so the refusal is judged on the selection the user had
  // when pressing the button.
  const int selected = shell_.rows.selected();
  switch (id) {
    case IDC_ACTION_ADD:
      open_chooser(EditMode::Add);
      return true;
    case IDC_ACTION_MODIFY:
      // A refusal is an optional message: when it holds one, the message is shown in place of the
      // action. Delete and save follow the same pattern.
      if (auto refusal = modify_refusal(selected)) show_message(main, *refusal);
      else open_chooser(EditMode::Change);
      return true;
    case IDC_ACTION_DELETE:
      if (auto refusal = delete_refusal(selected)) show_message(main, *refusal);
      else delete_selected_rows();
      return true;
    case IDC_ACTION_CLEAR:
      // Asks first when unsaved rows would go. If the user cancels, or chooses to save and nothing
      // gets saved, the list stays as it is.
      if (may_drop_rows()) shell_.rows.clear();
      return true;
    case IDC_SAVE_SCRIPT:
      if (auto refusal = save_refusal(shell_.rows.count())) show_message(main, *refusal);
      else save_dialog();
      return true;
    case IDC_RECORD:
      shell_.open_recorder();
      return true;
    default:
      return false;
  }
}

// Connects the list with its keys and the "modified" mark. The mark's control may not exist yet
// when the rows change, so the listener skips it then, and the when_made handler reads the current
// state once the control appears.
void ScriptEditor::attach() {
  shell_.rows.on_key([this](int vk, bool ctrl) { return on_list_key(vk, ctrl); });
  shell_.rows.on_modified([this](bool modified) {
    // SW_SHOWNA shows the mark without activating it, so the keyboard focus stays where the user
    // is working.
    if (HWND mark = window_.made_control(IDC_SCRIPT_MODIFIED)) ShowWindow(mark, modified ? SW_SHOWNA : SW_HIDE);
  });
  window_.when_made(IDC_SCRIPT_MODIFIED, [this] {
    ShowWindow(window_.control(IDC_SCRIPT_MODIFIED), shell_.rows.modified() ? SW_SHOWNA : SW_HIDE);
  });
}

// True means the caller may discard the rows. Yes counts only when the save really wrote a file,
// No gives the rows up, and any other answer keeps them. While the program is exiting no question
// is asked.
bool ScriptEditor::may_drop_rows(HWND owner) {
  // An empty list holds no work to lose (and the save would refuse it).
  if (!shell_.rows.modified() || shell_.rows.count() == 0 || window_.exiting()) return true;
  switch (ui::ask_or_cancel(owner ? owner : window_.hwnd(), {std::string(editor::texts::kUnsavedQuestion),
                                             std::string(editor::texts::kUnsavedTitle), MessageIcon::Warning})) {
    // Cancelling the save dialog, or a save that fails, returns false, so the rows are not lost
    // after the user asked to keep them.
    case IDYES: return save_dialog();
    case IDNO: return true;
    default: return false;
  }
}

// Maps list keys to commands. False leaves the key to the list view, so plain arrow keys still
// move the selection, and Delete together with Ctrl does nothing here.
bool ScriptEditor::on_list_key(int vk, bool ctrl) {
  if (!ctrl) {
    if (vk != VK_DELETE) return false;
    run(ListCommand::Delete);
    return true;
  }
  // Virtual-key codes of letters equal their capital ASCII letters, so 'Z' matches whatever the
  // state of Shift or Caps Lock.
  static constexpr std::pair<int, ListCommand> kKeys[] = {
      {'Z', ListCommand::Undo},      {'Y', ListCommand::Redo},          {'X', ListCommand::Cut},
      {'C', ListCommand::Copy},      {'V', ListCommand::Paste},         {'D', ListCommand::Duplicate},
      {VK_UP, ListCommand::MoveUp},  {VK_DOWN, ListCommand::MoveDown},  {'A', ListCommand::SelectAll}};
  for (const auto& [key, command] : kKeys) {
    if (key != vk) continue;
    run(command);
    return true;
  }
  return false;
}

// Builds the context menu anew on each opening, so its greyed items reflect the selection,
// history, clipboard and playback of that moment. The choice goes through run(), as the keys do.
void ScriptEditor::list_menu() {
  using namespace editor::texts;
  const bool any = shell_.rows.selected() >= 0;
  // The command's enum value doubles as the menu id. Paste is offered for any clipboard text;
  // whether that text holds rows is found out only in paste_rows().
  const struct {
    ListCommand command;
    std::string_view text;
    bool enabled;
  } items[] = {{ListCommand::Undo, kMenuUndo, shell_.rows.can_undo()},
               {ListCommand::Redo, kMenuRedo, shell_.rows.can_redo()},
               {ListCommand::Cut, kMenuCut, any},
               {ListCommand::Copy, kMenuCopy, any},
               {ListCommand::Paste, kMenuPaste, IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE},
               {ListCommand::Duplicate, kMenuDuplicate, any},
               {ListCommand::Delete, kMenuDelete, any},
               {ListCommand::MoveUp, kMenuMoveUp, any},
               {ListCommand::MoveDown, kMenuMoveDown, any},
               {ListCommand::SelectAll, kMenuSelectAll, shell_.rows.count() > 0},
               {ListCommand::PlayFrom, kMenuPlayFrom, any && !shell_.playing()},
               {ListCommand::PlayOnce, kMenuPlayOnce, any && !shell_.playing()}};
  MenuHandle menu{CreatePopupMenu()};
  for (const auto& item : items) {
    // A separator goes in front of each command that begins a group, so moving an item in the
    // table above may need a change here as well.
    if (item.command == ListCommand::Cut || item.command == ListCommand::Duplicate || item.command == ListCommand::MoveUp ||
        item.command == ListCommand::SelectAll || item.command == ListCommand::PlayFrom)
      AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu.get(), MF_STRING | (item.enabled ? 0 : MF_GRAYED), static_cast<UINT_PTR>(item.command),
                widen(item.text).c_str());
  }
  POINT at{};
  GetCursorPos(&at);
  // TPM_RETURNCMD gives the chosen id as the result and TPM_NONOTIFY keeps the menu from sending
  // messages to the main window, so a choice runs once, through the line below.
  const int chosen = TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0,
                                    window_.hwnd(), nullptr);
  // Zero means the menu was closed without a choice, so no ListCommand in the menu may have the
  // value 0.
  if (chosen > 0) run(static_cast<ListCommand>(chosen));
}

// The single place where list commands are carried out, for keys and menu alike. Each command
// reads the selection itself, so it must cope with an empty one: keys arrive here without the
// menu's greying.
void ScriptEditor::run(ListCommand command) {
  ActionList& rows = shell_.rows;
  switch (command) {
    case ListCommand::Undo: rows.undo(); break;
    case ListCommand::Redo: rows.redo(); break;
    case ListCommand::Cut:
      // The copy must come first, because deleting removes the rows and changes the selection it
      // reads.
      copy_selected_rows();
      delete_selected_rows();
      break;
    case ListCommand::Copy: copy_selected_rows(); break;
    case ListCommand::Paste: paste_rows(); break;
    // The editor functions work out the new rows and selection as a Splice without touching the
    // list. splice() then applies the result as one edit, so one undo takes it back.
    case ListCommand::Duplicate: rows.splice(editor::duplicate_selected(rows.rows(), rows.selection())); break;
    case ListCommand::Delete: delete_selected_rows(); break;
    case ListCommand::MoveUp: rows.splice(editor::move_selected(rows.rows(), rows.selection(), editor::Direction::Up)); break;
    case ListCommand::MoveDown:
      rows.splice(editor::move_selected(rows.rows(), rows.selection(), editor::Direction::Down));
      break;
    case ListCommand::SelectAll: rows.select_all(); break;
    case ListCommand::PlayFrom: {
      const editor::Selection s = rows.selection();
      if (s.rows.empty()) break;
      // Playback starts at the focused row, else at the first entry of the selection: with rows 3
      // and 5 selected and a focus of -1 it starts at row 3.
      shell_.play_from(s.focus >= 0 ? s.focus : static_cast<int>(s.rows.front()));
      break;
    }
    case ListCommand::PlayOnce: {
      // The player takes int indexes, so the selection is converted. With nothing selected no run
      // is started.
      std::vector<int> chosen;
      for (size_t r : rows.selection().rows) chosen.push_back(static_cast<int>(r));
      if (!chosen.empty()) shell_.play_once(std::move(chosen));
      break;
    }
  }
}

void ScriptEditor::delete_selected_rows() {
  ActionList& rows = shell_.rows;
  const editor::Selection s = rows.selection();
  // Returning here keeps an empty edit out of the history.
  if (s.rows.empty()) return;
  // One row keeps the list view's own deletion, whose selection stays on the index as it always has.
  if (s.rows.size() == 1) rows.erase(s.rows.front());
  else rows.splice(editor::delete_selected(rows.rows(), s));
}

void ScriptEditor::copy_selected_rows() const {
  const ActionList& rows = shell_.rows;
  std::vector<script::Row> chosen;
  // Rows are copied in the order the selection lists them, so the text keeps that order.
  for (size_t r : rows.selection().rows) chosen.push_back(rows.row(r));
  // With nothing selected the clipboard keeps what it held.
  if (!chosen.empty()) ui::set_clipboard_text(rows.hwnd(), widen(editor::rows_to_text(chosen)));
}

void ScriptEditor::paste_rows() {
  ActionList& rows = shell_.rows;
  // The clipboard holds UTF-16 while the row parser works on UTF-8, hence the conversion before
  // parsing.
  editor::PastedRows pasted = editor::rows_from_text(narrow(ui::clipboard_text(rows.hwnd())));
  // Taken before the rows are moved away below, because the message still needs the number.
  const size_t count = pasted.rows.size();
  // Text without a single action line changes nothing and leaves no step in the history.
  if (count > 0) rows.splice(editor::paste_rows(rows.rows(), rows.selection(), std::move(pasted.rows)));
  // Good rows are pasted even when other lines were not usable. Of three lines with one that is no
  // action, two rows go in and the message gets the counts 2 and 1.
  if (pasted.skipped > 0)
    show_message(window_.hwnd(), {editor::texts::paste_skipped(count, pasted.skipped), std::string(editor::texts::kPasteTitle),
                                  MessageIcon::Information});
}

// Handles the list's right click, drag start and double click, and returns false for everything
// else. A double click counts as handled even when quick edit does not open for the current
// selection.
bool ScriptEditor::on_notify(const NMHDR& n) {
  if (n.hwndFrom == shell_.rows.hwnd() && n.code == NM_RCLICK) {
    list_menu();
    return true;
  }
  if (n.hwndFrom == shell_.rows.hwnd() && n.code == LVN_BEGINDRAG) {
    shell_.rows.begin_drag();
    return true;
  }
  if (n.hwndFrom != shell_.rows.hwnd() || n.code != NM_DBLCLK) return false;
  if (editor::quick_edit_opens(shell_.rows.selected())) quick_edit();
  return true;
}

// Knows the click, key, combo and screen dialogs. Mouse-move dialogs are not entered in dialogs_,
// so this returns false for them.
bool ScriptEditor::is_editor_dialog(HWND window) const {
  return std::find(dialogs_.begin(), dialogs_.end(), window) != dialogs_.end();
}

void ScriptEditor::close_windows() {
  // DestroyWindow sends WM_DESTROY before it returns, and that handler calls forget(), which
  // erases from dialogs_. Looping over a copy keeps the iterators valid.
  const std::vector<HWND> open = dialogs_;
  for (HWND d : open) DestroyWindow(d);
  dialogs_.clear();
  editor::close_mouse_move_dialogs();  // they hand their rows to this editor
}

// Does nothing when the handle is not in the list, so it can also be called after close_windows()
// has emptied it.
void ScriptEditor::forget(HWND dialog) { std::erase(dialogs_, dialog); }

// Runs the modal chooser, then opens the chosen action dialog with a state made for this one
// opening. The state is handed on by copy, so dialogs already open keep their own.
void ScriptEditor::open_chooser(editor::EditMode mode) {
  editor::EditState state;
  if (mode == editor::EditMode::Add) state.add_chooser_opened();
  else state.modify_chooser_opened();
  // Modify opens on the selected row when the chosen dialog is the one that made it.
  std::optional<editor::RowFields> first;
  // Only Change looks at the row. With nothing selected, or for Add, `first` stays empty and the
  // dialog opens with its defaults.
  if (const int selected = shell_.rows.selected(); mode == editor::EditMode::Change && selected >= 0)
    first = editor::fields_of(shell_.rows.row(static_cast<size_t>(selected)));
  ChooserArgs args{this, mode, std::nullopt, false, first ? std::optional(first->dialog) : std::nullopt};
  DialogBoxParamW(GetModuleHandleW(nullptr),
                  MAKEINTRESOURCEW(mode == editor::EditMode::Add ? IDD_ADD_CHOOSER : IDD_MODIFY_CHOOSER), window_.hwnd(),
                  &chooser_proc, reinterpret_cast<LPARAM>(&args));
  // Empty after Cancel: no dialog opens and the list is untouched.
  if (!args.chosen) return;
  if (mode == editor::EditMode::Add) state.add_button_pressed(args.after_selected);
  // Fields of another kind cannot fill the chosen dialog. If a key row is selected and the click
  // button pressed, the click dialog opens with its defaults, yet its submit still follows the
  // Change state.
  if (first && first->dialog != *args.chosen) first.reset();
  open_dialog(*args.chosen, state, std::move(first));
}

void ScriptEditor::open_dialog(editor::ActionDialog dialog, const editor::EditState& state,
                               std::optional<editor::RowFields> first) {
  // The dialogs made from the templates below have no owner, so a topmost main window would lie
  // over them.
  window_.set_topmost(false);
  if (dialog == editor::ActionDialog::MouseMove) {
    editor::MouseMoveFields fields;
    // std::get throws on another type. open_chooser() has already dropped fields whose dialog
    // differs from the chosen one, so what arrives here was made for this dialog.
    if (first) fields = std::get<editor::MouseMoveFields>(first->fields);
    // The callback keeps its own copy of `state`, since it runs long after this function has
    // returned. It also holds `this`, which is why close_windows() closes these dialogs too.
    editor::open_mouse_move_dialog(tools::shell_of(window_), std::move(fields),
                                   [this, state](script::Row row) { place(std::move(row), state); });
    return;
  }
  if (dialog == editor::ActionDialog::Screen) {
    const auto* fields = first ? std::get_if<editor::ScreenFields>(&first->fields) : nullptr;
    // The first callback delivers a row, the second takes the closed window out of dialogs_. A
    // null handle means no dialog opened, and nothing is recorded.
    if (HWND d = editor::open_screen_dialog(
            shell_.program_dir, fields ? *fields : editor::ScreenFields{},
            [this, state](script::Row row) { place(std::move(row), state); }, [this](HWND closed) { forget(closed); }))
      dialogs_.push_back(d);
    return;
  }
  const int templ = dialog == editor::ActionDialog::MouseClick ? IDD_MOUSE_CLICK
                    : dialog == editor::ActionDialog::Key      ? IDD_KEY
                                                               : IDD_COMBO;
  // On the heap because a modeless dialog outlives this call. The dialog procedure deletes it with
  // the window.
  auto* access = new EditorDialogAccess{this, dialog, state, std::move(first)};
  // No owner: it stays up beside the main window, and several may be open.
  HWND d = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templ), nullptr, &EditorDialogAccess::proc,
                              reinterpret_cast<LPARAM>(access));
  if (!d) {
    delete access;
    return;
  }
  // Recorded so that close_windows() can destroy the dialog, which still points to this editor.
  dialogs_.push_back(d);
  ShowWindow(d, SW_SHOW);
}

// Every dialog's submit lands here, with the mode and position it was opened for and the selection
// read now.
void ScriptEditor::place(script::Row row, const editor::EditState& state) {
  ActionList& list = shell_.rows;
  // Both values are read at submit time, since rows may have been added, removed or selected while
  // the dialog stood open. The selection can be -1 here.
  const editor::Placement p = editor::place_row(state, list.selected(), list.count());
  // A placement that is neither Insert nor Replace leaves the list unchanged. The row is moved in
  // one branch only, so it is never used twice.
  if (p.what == editor::Placement::What::Insert) list.insert(p.index, std::move(row));
  else if (p.what == editor::Placement::What::Replace) list.replace(p.index, std::move(row));
}

// ---- Quick edit -------------------------------------------------------------------------------------

namespace {

// `selected` is the row index at opening and stays fixed while the dialog is up. `visual` reports
// that the user wants the chooser instead.
struct QuickEditArgs {
  const ScriptEditor::Shell* shell;
  int selected;
  bool visual = false;
};

// Edits one row as plain text. Apply writes it back to the index the dialog was opened on; Cancel
// and the visual button leave the row as it was.
INT_PTR CALLBACK quick_edit_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* args = dialog_args<QuickEditArgs>(dlg, msg, lp);
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowTextW(dlg, widen(editor::texts::quick_edit_caption(args->selected)).c_str());
      // The reference is used within this message only. A later change to the list could move the
      // rows, so Apply goes by index and not by a kept reference.
      const script::Row& row = args->shell->rows.row(static_cast<size_t>(args->selected));
      set_item_text(dlg, IDC_QE_ACTION, row.action);
      set_item_text(dlg, IDC_QE_DESCRIPTION, row.description);
      set_item_text(dlg, IDC_QE_APPLY, editor::texts::kQuickEditApply);
      set_item_text(dlg, IDC_QE_VISUAL, editor::texts::kQuickEditVisual);
      set_item_text(dlg, kQuickNote, editor::texts::kQuickEditNote);
      // The link control makes the part between <a> and </a> clickable, and its clicks arrive as
      // WM_NOTIFY.
      set_item_text(dlg, IDC_QE_RULES, "<a>" + std::string(editor::texts::kCodingRulesLink) + "</a>");
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_QE_APPLY: {
          const editor::QuickEdit e = editor::apply_quick_edit(item_text(dlg, IDC_QE_ACTION), item_text(dlg, IDC_QE_DESCRIPTION));
          // With a refusal the dialog stays open and keeps the typed text, so it can be corrected.
          if (e.refusal) {
            show_message(dlg, *e.refusal);
            return TRUE;
          }
          ActionList& list = args->shell->rows;
          // The row selected now, as the dialog was opened on it.
          if (e.row && args->selected < static_cast<int>(list.count()))
            list.replace(static_cast<size_t>(args->selected), *e.row);
          EndDialog(dlg, IDOK);
          return TRUE;
        }
        case IDC_QE_VISUAL:
          // What was typed is not applied: quick_edit() opens the chooser, which reads the row as
          // the list holds it.
          args->visual = true;
          EndDialog(dlg, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<NMHDR*>(lp);
      // NM_CLICK is a mouse click on the link and NM_RETURN is Enter while it has the focus, so it
      // works from the keyboard too.
      if (n->idFrom != IDC_QE_RULES || (n->code != NM_CLICK && n->code != NM_RETURN)) return FALSE;
      const std::string url = editor::coding_rules_url(args->shell->window.settings().text(settings::Key::ServiceBase));
      // No address can be made from the service setting, so a message takes the place of the web
      // page.
      if (url.empty()) {
        MessageBoxW(dlg, widen(editor::texts::kOfflineRules).c_str(), widen(editor::texts::kCodingRulesLink).c_str(),
                    MB_ICONINFORMATION | MB_TASKMODAL);
      } else {
        ShellExecuteW(dlg, L"open", widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// Runs the dialog modally for the selected row. The caller checks quick_edit_opens() first,
// because the dialog reads the row at that index as soon as it opens.
void ScriptEditor::quick_edit() {
  QuickEditArgs args{&shell_, shell_.rows.selected()};
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_QUICK_EDIT), window_.hwnd(), &quick_edit_proc,
                  reinterpret_cast<LPARAM>(&args));
  // Opened only after the quick edit has closed, so the two modal dialogs never stack.
  if (args.visual) open_chooser(editor::EditMode::Change);
}

// ---- Save dialog ------------------------------------------------------------------------------------

namespace {

// Lives through one run of the save dialog. An empty `saved_name` afterwards means nothing was
// saved, whether by Cancel or by failure.
struct SaveArgs {
  const ScriptEditor::Shell* shell;
  std::string saved_name;  // set when the save succeeded
  int font_points = 9;
  GdiHandle font;
};

// Gives the description box a font of the current point size, derived from the dialog's own font
// so that only the height differs. Called at opening and after each size step.
void apply_font(HWND dlg, SaveArgs& args) {
  LOGFONTW lf{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dlg, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  const WindowDc dc = borrow_dc(dlg);
  // Points become pixels at the screen's resolution: 9 points at 96 dpi give 9 * 96 / 72 = 12, so
  // the height is -12. The minus sign asks for character height rather than cell height. Without a
  // device context 96 dpi is assumed.
  lf.lfHeight = -MulDiv(args.font_points, dc ? GetDeviceCaps(dc.get().dc, LOGPIXELSY) : 96, 72);
  GdiHandle font{CreateFontIndirectW(&lf)};
  SendDlgItemMessageW(dlg, IDC_SAVE_DESCRIPTION, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  args.font = std::move(font);  // the old one goes once the box has the new one
}

// Collects name, repeat count and description, and writes the file on OK. The rows come straight
// from the list, so the dialog holds no copy of them.
INT_PTR CALLBACK save_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* args = dialog_args<SaveArgs>(dlg, msg, lp);
  switch (msg) {
    case WM_INITDIALOG: {
      const ScriptEditor::Shell& shell = *args->shell;
      using namespace editor::texts;
      SetWindowTextW(dlg, widen(kSaveCaption).c_str());
      for (auto [id, text] : {std::pair{kSaveNameLabel, kSaveName}, std::pair{kSaveRepeatLabel, kSaveRepeat},
                              std::pair{kSaveDescriptionLabel, kSaveDescription}, std::pair{kSaveNote, editor::texts::kSaveNote},
                              std::pair{IDC_SAVE_FONT_UP, kFontUp}, std::pair{IDC_SAVE_FONT_DOWN, kFontDown},
                              std::pair{IDC_SAVE_OK, kSaveOk}, std::pair{IDC_SAVE_CANCEL, kSaveCancel}})
        set_item_text(dlg, id, text);
      // CB_GETCURSEL gives -1 when no script is selected, and the fields are then worked out for
      // an empty name.
      const auto sel = SendMessageW(shell.window.control(IDC_SCRIPT_LIST), CB_GETCURSEL, 0, 0);
      const std::string selected = sel < 0 ? std::string() : shell.window.combo_item(IDC_SCRIPT_LIST, static_cast<int>(sel));
      const editor::SaveDialogFields f = editor::open_save_dialog(shell.program_dir, selected,
                                                                  shell.window.control_text(IDC_REPEAT_COUNT),
                                                                  script::current_local_time());
      set_item_text(dlg, IDC_SAVE_NAME, f.name);
      set_item_text(dlg, IDC_SAVE_REPEAT, f.repeat);
      set_item_text(dlg, IDC_SAVE_DESCRIPTION, f.description);
      ui::allow_integers_only(GetDlgItem(dlg, IDC_SAVE_REPEAT));
      apply_font(dlg, *args);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_SAVE_FONT_UP:
        case IDC_SAVE_FONT_DOWN:
          args->font_points = editor::step_font_points(
              args->font_points, LOWORD(wp) == IDC_SAVE_FONT_UP ? editor::FontStep::Up : editor::FontStep::Down);
          apply_font(dlg, *args);
          return TRUE;
        case IDC_SAVE_OK: {
          const ScriptEditor::Shell& shell = *args->shell;
          const std::string name = item_text(dlg, IDC_SAVE_NAME), description = item_text(dlg, IDC_SAVE_DESCRIPTION);
          // A refused name, or text the user would rather change than see as "?", writes nothing and
          // keeps the dialog with what was typed.
          if (auto refusal = script::refused_script_name(name)) {
            show_message(dlg, *refusal);
            return TRUE;
          }
          if (auto question = script::unsaveable_text_question(description, shell.rows.rows())) {
            if (!ui::ask(dlg, *question)) return TRUE;
          }
          // Asked last before writing, so the user agrees to replace a file only when nothing else
          // stands in the way.
          if (auto question = script::replace_question(shell.program_dir, name)) {
            if (!ui::ask(dlg, *question)) return TRUE;
          }
          const script::SaveResult r = script::save_script(shell.program_dir, name, description,
                                                           item_text(dlg, IDC_SAVE_REPEAT), shell.rows.rows(),
                                                           script::current_local_time());
          // Only a successful save may mark the rows as saved; otherwise may_drop_rows() would
          // later let them go without a question. The name comes from the result, which is what
          // the script list has to select.
          if (r.saved) {
            args->saved_name = r.name;
            shell.rows.mark_saved();
          }
          // Shown while the dialog still exists, because the dialog is the message's owner.
          show_message(dlg, r.message);
          EndDialog(dlg, IDOK);  // whether it saved or not
          return TRUE;
        }
        case IDC_SAVE_CANCEL:
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

// Returns true only when a file was written. may_drop_rows() relies on this before it lets rows be
// discarded.
bool ScriptEditor::save_dialog() {
  SaveArgs args{&shell_, {}, 9, {}};
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SAVE_SCRIPT), window_.hwnd(), &save_proc,
                  reinterpret_cast<LPARAM>(&args));
  // The name is the success flag: save_proc sets it after a good save and nowhere else.
  if (args.saved_name.empty()) return false;
  // The new file shows in the script list, selected: the rows are its rows now.
  shell_.library.saved_as(args.saved_name);
  return true;
}

// ---- Script viewer ----------------------------------------------------------------------------------

namespace {

// A message of the program's own, in the range from WM_APP up that Windows leaves to applications,
// so it cannot clash with system or control messages.
constexpr UINT kCommentsReady = WM_APP + 0x31;
constexpr UINT_PTR kLoadTimer = 1;
// The least a timer tick tries to insert. The piece is then extended to the end of its line, so a
// very long line makes a larger one.
constexpr size_t kLoadPieceBytes = 64 * 1024;

// The comment ranges a worker finds, handed to the dialog a chunk at a time. The worker never
// touches the box; the dialog drains this on its own thread.
struct CommentFeed {
  // Guards both fields below. The worker checks `dialog` and posts under it, so the dialog cannot
  // be cleared between the check and the post.
  std::mutex lock;
  std::deque<std::vector<editor::TextRange>> chunks;
  HWND dialog = nullptr;  // cleared when the dialog closes
};

// State of one viewer window. `content` and `feed` are shared with the worker's function, so they
// stay alive for it even if it outlasts the dialog; the other members belong to the UI thread.
struct ViewerArgs {
  const ScriptEditor::Shell* shell;
  std::string name;
  std::shared_ptr<editor::ViewerContent> content;
  size_t loaded = 0;  // bytes of content->text already in the box
  int points = editor::kViewerFontPoints;
  std::shared_ptr<CommentFeed> feed = std::make_shared<CommentFeed>();
  std::stop_source stop;
  Worker worker;
};

// Changes the size of all text and leaves colours and faces alone, because the mask names the size
// only. That includes comments already coloured, which take the new size as well. Rich edit
// heights are in twentieths of a point: 10 points are 200.
void format_all(HWND box, int points) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_SIZE;
  cf.yHeight = points * 20;
  SendMessageW(box, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
}

// Formats each range by selecting it, as the rich edit control offers no formatting by position.
// Must run on the UI thread, after the text the ranges refer to has been inserted.
void apply_comments(HWND box, const std::vector<editor::TextRange>& ranges) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR;
  cf.yHeight = editor::kCommentFontPoints * 20;
  cf.crTextColor = editor::kCommentColour;
  const std::wstring face = widen(editor::kCommentFont);
  // The face name has a fixed field of LF_FACESIZE characters. lstrcpynW cuts a longer name and
  // always ends it with a null.
  lstrcpynW(cf.szFaceName, face.c_str(), LF_FACESIZE);
  // With drawing off, the selection jumping from range to range is not seen and each change costs
  // no repaint.
  SendMessageW(box, WM_SETREDRAW, FALSE, 0);
  for (const auto& r : ranges) {
    // The end is exclusive: start 10 and length 5 select the characters 10 to 14.
    CHARRANGE cr{r.start, r.start + r.length};
    SendMessageW(box, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    SendMessageW(box, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  }
  // Leaves an empty selection at the start, so the last range does not stay highlighted.
  CHARRANGE none{0, 0};
  SendMessageW(box, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));
  SendMessageW(box, WM_SETREDRAW, TRUE, 0);
  // Nothing was drawn while redraw was off, so the whole box has to be painted once now.
  InvalidateRect(box, nullptr, TRUE);
}

constexpr int kViewerButtonGap = 6;  // between the two file buttons

// The control's rectangle in the dialog's client coordinates, which MoveWindow and SetWindowPos
// expect for a child. Mapping two points converts both corners in one call.
RECT client_rect_of(HWND dlg, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dlg, id), &r);
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Places the controls for the current client size. The text box keeps its top left corner, the
// font buttons keep their left edge, and the two file buttons follow the right edge.
void layout_viewer(HWND dlg) {
  RECT rc;
  GetClientRect(dlg, &rc);
  const editor::BoxSize box = editor::viewer_text_box_size(rc.right, rc.bottom);
  const RECT text = client_rect_of(dlg, IDC_VIEW_TEXT);
  MoveWindow(GetDlgItem(dlg, IDC_VIEW_TEXT), text.left, text.top, box.width, box.height, TRUE);
  // The buttons keep to the bottom edge.
  for (int id : {IDC_VIEW_FONT_UP, IDC_VIEW_FONT_DOWN, IDC_VIEW_OPEN_DIR, IDC_VIEW_OPEN_FILE}) {
    HWND b = GetDlgItem(dlg, id);
    const RECT br = client_rect_of(dlg, id);
    const int h = br.bottom - br.top;
    int left = br.left;
    if (id == IDC_VIEW_OPEN_DIR || id == IDC_VIEW_OPEN_FILE) {
      // Only the width is taken from this button, not its position, so the result does not depend
      // on which of the two has been moved already.
      const RECT anchor = client_rect_of(dlg, IDC_VIEW_OPEN_FILE);
      const int w_file = anchor.right - anchor.left;
      // With a client width of 800, a file button of 90 and a folder button of 120, the file
      // button starts at 800 - 8 - 90 = 702 and the folder button at 702 - 6 - 120 = 576.
      left = id == IDC_VIEW_OPEN_FILE ? rc.right - 8 - w_file : rc.right - 8 - w_file - kViewerButtonGap - (br.right - br.left);
    }
    SetWindowPos(b, nullptr, left, rc.bottom - 8 - h, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The smallest window at which the buttons do not overlap and the build line is not cut.
void viewer_min_size(HWND dlg, MINMAXINFO& info) {
  HWND build = GetDlgItem(dlg, IDC_VIEW_BUILD);
  if (!build) return;  // still being created
  const std::wstring text = widen(item_text(dlg, IDC_VIEW_BUILD));
  SIZE extent{};
  // Measured in the label's own font, since another font would give another width. If no device
  // context can be had, the width stays 0.
  if (const WindowDc owned = borrow_dc(build)) {
    const HDC dc = owned.get().dc;
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(build, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // The former font goes back in before the device context is released, as GDI requires of
    // borrowed ones.
    SelectObject(dc, old);
  }
  const RECT down = client_rect_of(dlg, IDC_VIEW_FONT_DOWN), folder = client_rect_of(dlg, IDC_VIEW_OPEN_DIR),
             file = client_rect_of(dlg, IDC_VIEW_OPEN_FILE);
  const editor::BoxSize least = editor::viewer_min_client_size(
      {client_rect_of(dlg, IDC_VIEW_BUILD).left, extent.cx, down.right,
       (folder.right - folder.left) + kViewerButtonGap + (file.right - file.left)});
  // The minimum is worked out for the client area, but Windows wants the size of the whole window,
  // so frame and caption are added for the dialog's actual styles.
  RECT window{0, 0, least.width, least.height};
  AdjustWindowRectEx(&window, static_cast<DWORD>(GetWindowLongW(dlg, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(dlg, GWL_EXSTYLE)));
  info.ptMinTrackSize = {window.right - window.left, window.bottom - window.top};
}

// Loads in stages. WM_INITDIALOG reads the file and starts a timer, each tick inserts a piece, and
// the last tick starts the worker. Its ranges come back as kCommentsReady messages, and WM_DESTROY
// stops whatever is still running.
INT_PTR CALLBACK viewer_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* args = dialog_args<ViewerArgs>(dlg, msg, lp);
  switch (msg) {
    // Can arrive before WM_INITDIALOG, when `args` is still null, so this case works from the
    // window alone.
    case WM_GETMINMAXINFO:
      viewer_min_size(dlg, *reinterpret_cast<MINMAXINFO*>(lp));
      return TRUE;
    case WM_INITDIALOG: {
      const ScriptEditor::Shell& shell = *args->shell;
      using namespace editor::texts;
      SetWindowTextW(dlg, widen(args->name).c_str());
      for (auto [id, text] : {std::pair{IDC_VIEW_FONT_UP, kViewerFontUp}, std::pair{IDC_VIEW_FONT_DOWN, kViewerFontDown},
                              std::pair{IDC_VIEW_OPEN_DIR, kViewerOpenFolder}, std::pair{IDC_VIEW_OPEN_FILE, kViewerOpenFile}})
        set_item_text(dlg, id, text);
      // The content is shared and not changed afterwards, which lets the timer and the worker read
      // its text without a lock.
      args->content = std::make_shared<editor::ViewerContent>(editor::open_viewer(shell.program_dir, args->name));
      set_item_text(dlg, IDC_VIEW_BUILD, args->content->build_line);
      HWND box = GetDlgItem(dlg, IDC_VIEW_TEXT);
      // Raises the rich edit's default text limit, which a long script could exceed.
      SendMessageW(box, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
      SendMessageW(box, EM_SETBKGNDCOLOR, 0, RGB(32, 36, 40));  // the grey text needs a dark ground
      CHARFORMAT2W cf{};
      cf.cbSize = sizeof cf;
      cf.dwMask = CFM_SIZE | CFM_COLOR;
      cf.yHeight = args->points * 20;
      cf.crTextColor = editor::kViewerTextColour;
      SendMessageW(box, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
      // SCF_ALL above formats the text already in the box; SCF_DEFAULT sets the format for text
      // inserted later, which is how the script arrives.
      SendMessageW(box, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
      layout_viewer(dlg);
      // A large file goes in a piece a tick, so the dialog answers from the start.
      SetTimer(dlg, kLoadTimer, USER_TIMER_MINIMUM, nullptr);
      return TRUE;
    }
    case WM_TIMER: {
      if (wp != kLoadTimer) return FALSE;
      const std::string& text = args->content->text;
      HWND box = GetDlgItem(dlg, IDC_VIEW_TEXT);
      // For a text of 200000 bytes the first tick aims at byte 65536 and then runs on to the end
      // of that line. The last piece simply ends with the text.
      size_t end = std::min(text.size(), args->loaded + kLoadPieceBytes);
      if (end < text.size()) {
        const size_t line_end = text.find('\n', end);  // whole lines, so no character is split
        end = line_end == std::string::npos ? text.size() : line_end + 1;
      }
      const std::wstring piece = widen(std::string_view(text).substr(args->loaded, end - args->loaded));
      // Puts an empty selection at the end of the text, so the replacement below appends the piece
      // even if the user has clicked elsewhere meanwhile.
      CHARRANGE at{-1, -1};
      SendMessageW(box, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at));
      SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
      args->loaded = end;
      // More is left: the timer keeps running and the next tick goes on from `loaded`. An empty
      // file passes here on its first tick.
      if (end < text.size()) return TRUE;
      // Stopped before the worker is started, so this part runs once.
      KillTimer(dlg, kLoadTimer);
      // Appending left the caret at the end; the reader should begin at the first line.
      CHARRANGE top{0, 0};
      SendMessageW(box, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&top));
      SendMessageW(box, EM_SCROLLCARET, 0, 0);
      // The comments are found off the UI thread, a chunk at a time, and coloured here as they come.
      args->feed->dialog = dlg;
      // Started only now, because the ranges are positions in the complete text and the box must
      // hold all of it before they are applied. The function captures the shared objects and a
      // stop token, never `args`, which lies on the stack of viewer().
      args->worker.start([feed = args->feed, content = args->content, token = args->stop.get_token()] {
        editor::CommentCursor at{};
        while (!token.stop_requested()) {
          // The cursor carries the scan from one chunk to the next, so each round continues where
          // the last ended, and a stop request is noticed between rounds.
          editor::CommentChunk chunk = editor::next_comment_ranges(content->text, at, 500);
          at = chunk.next;
          {
            std::lock_guard lock(feed->lock);
            // Null once the dialog has closed: there is nobody left to colour the ranges, so the
            // worker ends.
            if (!feed->dialog) return;
            if (!chunk.ranges.empty()) {
              feed->chunks.push_back(std::move(chunk.ranges));
              // One message for each chunk queued, matching the one chunk taken per message on the
              // other side. Posting does not wait for the dialog, so the lock is held only
              // briefly.
              PostMessageW(feed->dialog, kCommentsReady, 0, 0);
            }
          }
          // Tested after the ranges are queued, so those of the last chunk are delivered too.
          if (chunk.done) return;
        }
      });
      return TRUE;
    }
    case kCommentsReady: {
      // One chunk a message: input and paints get their turn between chunks.
      std::vector<editor::TextRange> chunk;
      {
        // The lock covers only the taking of the chunk. Colouring happens after its release, so
        // the worker can go on queueing during that slow part.
        std::lock_guard lock(args->feed->lock);
        if (args->feed->chunks.empty()) return TRUE;
        chunk = std::move(args->feed->chunks.front());
        args->feed->chunks.pop_front();
      }
      apply_comments(GetDlgItem(dlg, IDC_VIEW_TEXT), chunk);
      return TRUE;
    }
    case WM_SIZE:
      layout_viewer(dlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_VIEW_FONT_UP:
        case IDC_VIEW_FONT_DOWN:
          args->points = editor::step_font_points(
              args->points, LOWORD(wp) == IDC_VIEW_FONT_UP ? editor::FontStep::Up : editor::FontStep::Down);
          // Applies at once to the text in the box. It does not change the default format set at
          // opening.
          format_all(GetDlgItem(dlg, IDC_VIEW_TEXT), args->points);
          return TRUE;
        case IDC_VIEW_OPEN_DIR: {
          // The command opens the script folder with the script's file picked out.
          std::wstring command = widen(editor::explorer_select_command(narrow(args->shell->program_dir.wstring()),
                                                                       args->name));
          start_detached(nullptr, std::move(command));
          return TRUE;
        }
        case IDC_VIEW_OPEN_FILE: {
          const std::filesystem::path file = script::script_path(args->shell->program_dir, args->name);
          // Opens the file with the program that Windows associates with its type, outside this
          // process.
          ShellExecuteW(dlg, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
          return TRUE;
        }
        // Nothing is edited here, so both ids simply close the window, from the keyboard as well.
        case IDCANCEL:
        case IDOK:
          EndDialog(dlg, IDOK);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY: {
      // The box is not emptied first: its window goes now anyway, and under Wine emptying a large
      // formatted text takes minutes where destroying it takes milliseconds.
      KillTimer(dlg, kLoadTimer);
      // The worker ends cooperatively; what it still finds goes nowhere.
      args->stop.request_stop();
      {
        // Once this block ends the worker can post no more: it takes the same lock and finds
        // `dialog` null. Chunks not yet shown are dropped.
        std::lock_guard lock(args->feed->lock);
        args->feed->dialog = nullptr;
        args->feed->chunks.clear();
      }
      // Waits a limited time and serves messages meanwhile. A worker that takes longer still has
      // valid data, because it holds its own references to the text and the feed. The lock must be
      // free by now, or the worker could not finish.
      args->worker.wait_serving_messages(2000);
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// Shows the script selected in the main window's list. The dialog is modal, so `args` on this
// stack lives as long as the window.
void ScriptEditor::viewer() {
  // Loading the library registers the rich edit class that the viewer's text box needs, so it must
  // happen before the dialog is created. The static makes it happen once, on the first call.
  static const bool loaded = dynapi::load_system_library(L"Msftedit.dll") != nullptr;  // RICHEDIT50W
  (void)loaded;
  // -1 when no script is selected; the viewer then opens with an empty name.
  const auto sel = SendMessageW(window_.control(IDC_SCRIPT_LIST), CB_GETCURSEL, 0, 0);
  ViewerArgs args{&shell_, sel < 0 ? std::string() : window_.combo_item(IDC_SCRIPT_LIST, static_cast<int>(sel)), {}};
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_VIEWER), window_.hwnd(), &viewer_proc,
                  reinterpret_cast<LPARAM>(&args));
}

}  // namespace sk
