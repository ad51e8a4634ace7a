/*
 * Keeps the script plans in a list that exists before its page does, and carries them between the
 * plan file, the dialog and playback. load() fills the rows and attach() connects them to the
 * controls once the page is made, so type and column width are also held in members for whichever
 * comes second. After arm(), a timer drives on_tick(), which hands the current rows to the trigger
 * and starts what it fires. In sequential mode next_plan_script() walks the same rows through a
 * cursor.
 */
#include "app/scheduler_win.h"

#include <commctrl.h>

#include "ui/controls.h"
#include "script/library.h"
#include "script/local_time_win.h"
#include "support/local_clock_win.h"
#include "support/message_pump_win.h"
#include "support/wide_win.h"
#include "ui/dialog_win.h"

namespace sk {
namespace {

// These indexes must match the order in which attach() inserts the columns.
constexpr int kTimeColumn = 0, kScriptColumn = 1, kStatusColumn = 2;

void add_combo_item(HWND combo, std::string_view text) {
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(text).c_str()));
}

}  // namespace

// Lives on the stack of open_dialog(), and stays valid for the dialog procedure because
// DialogBoxParamW returns only after the dialog has ended.
struct Scheduler::DialogArgs {
  Scheduler* self;
  std::optional<int> update_row;  // mode "update": the row being edited
};

// The plans live in list_ from the start; the page shows them once it is made.
void Scheduler::attach() {
  window_.when_made(IDC_PLAN_LIST, [this] {
    HWND plan_page = GetParent(window_.control(IDC_PLAN_LIST));
    list_.attach(GetDlgItem(plan_page, IDC_PLAN_LIST));
    HWND type_box = GetDlgItem(plan_page, IDC_PLAN_TYPE);
    ListView_SetExtendedListViewStyle(list_.hwnd(), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    int i = 0;
    for (const schedule::Column& c : schedule::plan_columns(schedule::PlanType::Timed)) {
      // LVCOLUMNW takes a writable pointer, so the title needs a named buffer that outlives the
      // SendMessageW call.
      std::wstring title = widen(c.title);
      LVCOLUMNW col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH;
      col.pszText = title.data();
      col.cx = c.width;
      SendMessageW(list_.hwnd(), LVM_INSERTCOLUMNW, i++, reinterpret_cast<LPARAM>(&col));
    }
    // The order of the two items is their meaning: type() and plan() read index 0 as timed and 1
    // as sequential.
    add_combo_item(type_box, "定时触发模式");
    add_combo_item(type_box, "顺序执行模式");
    SendMessageW(type_box, CB_SETCURSEL, static_cast<WPARAM>(type_index_), 0);
    // load() may have run before the page was made, so the width it chose is applied again from
    // marked_.
    list_.set_column_width(kStatusColumn, marked_ ? schedule::kMarkedStatusWidth : 0);
    type_changed();
  });
}

// Asks the box itself when it exists, so an unsaved choice counts at once. The result can be -1
// when the box has no selection; type() treats that as timed, plan() as Other.
int Scheduler::type_index() const {
  HWND box = window_.made_control(IDC_PLAN_TYPE);
  return box ? static_cast<int>(SendMessageW(box, CB_GETCURSEL, 0, 0)) : type_index_;
}

schedule::PlanType Scheduler::type() const {
  return type_index() == 1 ? schedule::PlanType::Sequential : schedule::PlanType::Timed;
}

void Scheduler::type_changed() { list_.set_column_width(kTimeColumn, schedule::time_column_width(type())); }

// Built afresh from the cells on each call, so callers see edits that have not been saved to the
// file.
std::vector<schedule::Plan> Scheduler::plans() const {
  std::vector<schedule::Plan> out;
  for (int i = 0, n = list_.count(); i < n; ++i) out.push_back({list_.cell(i, kTimeColumn), list_.cell(i, kScriptColumn)});
  return out;
}

void Scheduler::set_row(int row, const schedule::Plan& plan) {
  list_.set_cell(row, kTimeColumn, plan.time);
  list_.set_cell(row, kScriptColumn, plan.script);
  list_.set_cell(row, kStatusColumn, "");  // the dialog took only a time of day
}

void Scheduler::load() {
  list_.clear();
  const schedule::LoadedPlans loaded =
      schedule::load_plans(shell_.program_dir / std::string(schedule::kPlanFileName));
  // A file that was not loaded is not saved over unasked. The user hears why at once, or at start-up
  // once the window shows.
  not_loaded_ = loaded.refusal;
  if (not_loaded_) {
    if (window_.initializing()) PostMessageW(window_.hwnd(), kShowNotLoaded, 0, 0);
    else show_not_loaded();
  }
  // A row whose time the clock never shows says so where the trigger writes its results.
  std::vector<std::vector<std::string>> rows;
  rows.reserve(loaded.plans.size());
  bool marked = false;
  for (const schedule::Plan& p : loaded.plans) {
    // Such a row is kept rather than dropped, and one of them is enough to widen the status column
    // for the whole list.
    const bool never = !schedule::is_time_of_day(p.time);
    marked |= never;
    rows.push_back({p.time, p.script, never ? std::string(schedule::kInvalidTimeStatus) : std::string()});
  }
  list_.append_rows(std::move(rows));
  marked_ = marked;
  list_.set_column_width(kStatusColumn, marked ? schedule::kMarkedStatusWidth : 0);
  // A stored value that does not parse leaves the previous type in place. type_index_ is set even
  // without a page, since attach() selects from it later.
  if (auto t = schedule::parse_plan_type(window_.settings().text(settings::Key::PlanType))) {
    type_index_ = static_cast<int>(*t);
    if (HWND box = window_.made_control(IDC_PLAN_TYPE)) SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(*t), 0);
    type_changed();
  }
  // The setting is read now and captured by value, so the box shows the value as of this load even
  // if the page is made later.
  window_.when_made(IDC_PLAN_ENABLE, [this, on = window_.settings().on(settings::Key::PlanStatus)] {
    HWND box = window_.control(IDC_PLAN_ENABLE);
    CheckDlgButton(GetParent(box), IDC_PLAN_ENABLE, on ? BST_CHECKED : BST_UNCHECKED);
  });
}

void Scheduler::show_not_loaded() {
  if (not_loaded_) ui::show_message(window_.hwnd(), *not_loaded_);
}

// Writes the plan file first and the type setting only if that succeeded. A declined question
// leaves the file untouched, and a type setting that cannot be saved ends the method without the
// result message.
void Scheduler::save() {
  if (not_loaded_ && list_.count() > 0 && !ui::ask(window_.hwnd(), schedule::save_over_question())) return;
  const auto result = schedule::save_plans(shell_.program_dir / std::string(schedule::kPlanFileName),
                                           plans(), local_now());
  // The file now holds what the list holds, so later saves need no question.
  if (result.saved) not_loaded_.reset();
  if (result.saved && !window_.save_setting(settings::Key::PlanType, schedule::plan_type_value(type()))) return;
  ui::show_message(window_.hwnd(), result.message);
}

// Unchecking stores off and then stops all running work. Checking stores on, and with at least one
// row nothing more happens here; arming is left to arm().
void Scheduler::enable_clicked() {
  HWND box = window_.control(IDC_PLAN_ENABLE);
  if (IsDlgButtonChecked(GetParent(box), IDC_PLAN_ENABLE) != BST_CHECKED) {
    window_.save_setting(settings::Key::PlanStatus, schedule::plan_status_value(false));
    shell_.stop_all();
    return;
  }
  if (!window_.save_setting(settings::Key::PlanStatus, schedule::plan_status_value(true))) return;
  if (list_.count() > 0) return;
  // Nothing to enable yet: the page to add plans on, and the box stays checked.
  window_.show_page(9);
  if (!window_.save_setting(settings::Key::PlanStatus, schedule::plan_status_value(false))) return;
  ui::show_message(window_.hwnd(), {std::string(schedule::kEnableEmptyNotice), std::string(schedule::kInfoTitle),
                                      MessageIcon::Information});
}

// Reads the boxes and not the saved settings, so playback follows what the user sees. The enable
// box is looked at first: unchecked means None whatever the type.
playback::Plan Scheduler::plan() const {
  HWND box = window_.control(IDC_PLAN_ENABLE);
  if (IsDlgButtonChecked(GetParent(box), IDC_PLAN_ENABLE) != BST_CHECKED) return playback::Plan::None;
  switch (type_index()) {
    case 0: return playback::Plan::TimedTrigger;
    case 1: return playback::Plan::Sequential;
    default: return playback::Plan::Other;
  }
}

void Scheduler::arm() {
  trigger_.arm();
  // Plan times go down to the second, so a 500 ms period normally gives the trigger a look at each
  // one. Calling SetTimer again with the same window and id replaces the timer instead of adding a
  // second.
  SetTimer(window_.hwnd(), IDT_PLAN, 500, nullptr);
}

bool Scheduler::on_main_message(UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_TIMER && wp == IDT_PLAN) on_tick();
  else if (msg == kShowNotLoaded) show_not_loaded();
  else return false;
  return true;
}

void Scheduler::on_tick() {
  // One copy of the names serves both the trigger and the lookup below, so script_index refers to
  // the same order in both.
  const std::vector<std::string> scripts = shell_.script_names();
  for (const schedule::Firing& f : trigger_.tick(script::current_local_time(), plans(), scripts)) {
    const int row = static_cast<int>(f.row);
    list_.select(row);
    list_.set_cell(row, kStatusColumn, f.status);
    // A negative index means the firing has only a status to show. The status is written before
    // the run starts.
    if (f.script_index >= 0) shell_.start_plan_run(f.script_index, scripts[static_cast<size_t>(f.script_index)]);
  }
}

void Scheduler::next_plan_script() {
  // The row count is passed anew at each step because rows can be added or erased between steps.
  // Without a row, nothing is loaded.
  const auto row = cursor_.next(static_cast<size_t>(list_.count()));
  if (!row) return;
  const std::string name = list_.cell(static_cast<int>(*row), kScriptColumn);
  shell_.load_script(name);
}

bool Scheduler::on_command(int id, int code) {
  if (id == IDC_PLAN_TYPE && code == CBN_SELCHANGE) {
    type_changed();
    return true;
  }
  // From here on only clicks count; other notifications of these controls are reported as
  // unhandled.
  if (code != BN_CLICKED) return false;
  switch (id) {
    case IDC_PLAN_ENABLE: enable_clicked(); return true;
    case IDC_PLAN_EDIT: window_.show_page(9); return true;
    case IDC_PLAN_BACK: window_.show_page(6); return true;
    case IDC_PLAN_ADD: open_dialog(false); return true;
    case IDC_PLAN_CLEAR: list_.clear(); return true;
    case IDC_PLAN_RELOAD: load(); return true;
    case IDC_PLAN_SAVE: save(); return true;
    default: return false;
  }
}

bool Scheduler::on_notify(const NMHDR& n) {
  if (n.idFrom != IDC_PLAN_LIST) return false;
  // The list comes first because an owner-data list view stores no cell text and asks its owner
  // for it through notifications.
  if (list_.on_notify(n)) return true;
  const int row = list_.selected();
  if (n.code == NM_DBLCLK) {
    // A double-click with no row selected, or on a row without a time, is consumed without opening
    // the dialog.
    if (row >= 0 && !list_.cell(row, kTimeColumn).empty()) open_dialog(true);
    return true;
  }
  if (n.code == NM_RCLICK) {
    // A right-click deletes the selected row at once, without a question; the file changes only
    // with save().
    if (row >= 0) list_.erase(row);
    return true;
  }
  return false;
}

void Scheduler::open_dialog(bool update) {
  // dialog_ is set while the dialog is up, so a second one is not opened on top of it.
  if (dialog_ || window_.exiting()) return;
  DialogArgs args{this, update ? std::optional<int>(list_.selected()) : std::nullopt};
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PLAN), window_.hwnd(), &dialog_proc,
                  reinterpret_cast<LPARAM>(&args));
  // Cleared however the dialog ended, so close_windows() does not use a dead handle and the next
  // open is not refused.
  dialog_ = nullptr;
}

void Scheduler::close_windows() {
  if (dialog_) DestroyWindow(dialog_);
}

// Serves both modes. WM_INITDIALOG stores the arguments and fills the fields; a submit is
// validated and then either overwrites the edited row or appends a new one.
INT_PTR CALLBACK Scheduler::dialog_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lp);
    auto& args = *reinterpret_cast<DialogArgs*>(lp);
    Scheduler& self = *args.self;
    // Must be set before the message pump below runs, since messages served there can reach code
    // that reads dialog_.
    self.dialog_ = dialog;
    ui::allow_integers_only(GetDlgItem(dialog, IDC_PLAN_HOURS));
    HWND combo = GetDlgItem(dialog, IDC_PLAN_SCRIPTS);
    std::vector<std::string> names;
    {
      MessagePump pump;  // a directory of many files keeps the window alive
      names = script::list_scripts(self.shell_.program_dir, [&pump] { pump.serve(); });
    }
    for (const std::string& name : names) add_combo_item(combo, name);
    schedule::TimeParts parts;
    if (args.update_row) {
      const int row = *args.update_row;
      parts = schedule::split_plan_time(self.list_.cell(row, kTimeColumn));
      SendMessageW(combo, CB_SETCURSEL,
                   static_cast<WPARAM>(script::select_by_name(names, self.list_.cell(row, kScriptColumn))), 0);
    } else {
      // A new plan has no row to copy from, so its first time depends on the chosen type and the
      // current clock.
      parts = schedule::initial_time_parts(self.type(), script::current_local_time());
    }
    ui::set_item_text(dialog, IDC_PLAN_HOURS, parts.hours);
    ui::set_item_text(dialog, IDC_PLAN_MINUTES, parts.minutes);
    ui::set_item_text(dialog, IDC_PLAN_SECONDS, parts.seconds);
    return TRUE;
  }
  auto* args = reinterpret_cast<DialogArgs*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when the pointer is still
  // null.
  if (!args || msg != WM_COMMAND) return FALSE;
  Scheduler& self = *args->self;
  const int id = LOWORD(wp), code = HIWORD(wp);
  if (id == IDC_PLAN_TIME_LABEL && code == STN_CLICKED) {
    ui::show_message(dialog, schedule::time_help_message());
    return TRUE;
  }
  if (id == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  if (id != IDC_PLAN_SUBMIT || code != BN_CLICKED) return FALSE;
  const schedule::TimeParts parts{ui::item_text(dialog, IDC_PLAN_HOURS), ui::item_text(dialog, IDC_PLAN_MINUTES),
                                  ui::item_text(dialog, IDC_PLAN_SECONDS)};
  HWND combo = GetDlgItem(dialog, IDC_PLAN_SCRIPTS);
  const auto sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  // With nothing selected CB_GETCURSEL gives -1, and the empty name is left for validate_plan() to
  // judge.
  const std::string script = sel >= 0 ? ui::item_text(dialog, IDC_PLAN_SCRIPTS) : std::string();
  // A refusal leaves the dialog open with the input as typed, so the user can correct it.
  if (auto refused = schedule::validate_plan(parts, script)) {
    ui::show_message(dialog, *refused);
    return TRUE;
  }
  const schedule::Plan plan{schedule::join_plan_time(parts), script};
  // An update closes the dialog after its one row. Adding leaves it open, so several plans can be
  // entered in a row.
  if (args->update_row) {
    self.set_row(*args->update_row, plan);
    EndDialog(dialog, 1);
    return TRUE;
  }
  self.list_.append({plan.time, plan.script});
  ui::show_message(dialog, schedule::added_message());
  return TRUE;
}

}  // namespace sk
