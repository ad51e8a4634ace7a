/*
 * Turns the window messages of the main window's pages into calls on the program's features.
 * make_page builds a page object without a window; create then makes the dialog, and proc ties the
 * two together through a pointer kept in the dialog's user slot. From then on proc hands commands,
 * notifications, drawing and colour requests to the page's virtual handlers, whose true means
 * "handled" and whose false leaves the message to the default handling. The pages hold almost no
 * state of their own: they read the controls and pass the result to the shared Features or to the
 * main window's settings.
 */
#include "app/pages_win.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ui/controls.h"
#include "ui/report_list_win.h"
#include "app/hotkey_choices.h"
#include "app/features_win.h"
#include "app/main_window_win.h"
#include "tools/window_tools_win.h"
#include "ui/key_capture_win.h"
#include "app/shell_texts.h"
#include "ui/transparent_win.h"
#include "playback/texts.h"
#include "repeat/texts.h"
#include "support/handle_win.h"
#include "support/sound.h"
#include "support/wide_win.h"

namespace sk {

// The template's dialog procedure runs inside this call, so on_init has finished by the time it
// returns. On failure the result, and hwnd_ with it, is null. The window keeps a raw pointer to
// this page, so the page must outlive it.
HWND Page::create(HWND parent) {
  hwnd_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_id_), parent,
                             &Page::proc, reinterpret_cast<LPARAM>(this));
  return hwnd_;
}

INT_PTR CALLBACK Page::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    // Stored before on_init because filling controls there can send notifications straight back
    // into this procedure, which finds the page only through this slot.
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    auto* self = reinterpret_cast<Page*>(lp);
    // CreateDialogParamW has not returned yet, so create has not set hwnd_; on_init needs it for
    // its GetDlgItem calls.
    self->hwnd_ = hwnd;
    EnableThemeDialogTexture(hwnd, ETDT_ENABLETAB);
    self->on_init();
    // FALSE keeps the dialog manager from moving the keyboard focus to the page's first control.
    return FALSE;
  }
  // Null for messages that come before WM_INITDIALOG, such as WM_SETFONT; each test below
  // therefore checks self first, and such messages get the default handling.
  auto* self = reinterpret_cast<Page*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (self && msg == WM_ERASEBKGND && self->features_.presentation.paint_background(hwnd, reinterpret_cast<HDC>(wp))) {
    // A dialog procedure's TRUE only says that the message was handled; the answer itself, here
    // "background erased", goes through DWLP_MSGRESULT. Setting it last keeps nested messages from
    // overwriting it.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 1);
    return TRUE;
  }
  if (self && msg == WM_COMMAND)
    return self->on_command(LOWORD(wp), HIWORD(wp)) ? TRUE : FALSE;
  if (self && msg == WM_DRAWITEM)
    return self->on_draw_item(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)) ? TRUE : FALSE;
  // The colour messages are an exception to the DWLP_MSGRESULT rule: their brush is returned
  // directly. The page's own colour is asked for first, so a coloured title or key box wins over
  // the background picture.
  if (self && (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN)) {
    const auto dc = reinterpret_cast<HDC>(wp);
    const auto control = reinterpret_cast<HWND>(lp);
    if (HBRUSH b = self->on_ctl_color(dc, control)) return reinterpret_cast<INT_PTR>(b);
    // Texts, check boxes and radio buttons show the picture behind them; edit boxes stay boxes.
    if (HBRUSH b = self->features_.presentation.background_brush(control, dc)) return reinterpret_cast<INT_PTR>(b);
    return FALSE;
  }
  if (self && msg == WM_NOTIFY) {
    const auto* n = reinterpret_cast<NMHDR*>(lp);
    // A notification claimed here never reaches the page's on_notify.
    if (transparent_hot_item(*n)) return FALSE;
    // Only "handled" is passed on. A handler whose notification needs a particular answer has to
    // set DWLP_MSGRESULT itself.
    return self->on_notify(reinterpret_cast<NMHDR*>(lp)) ? TRUE : FALSE;
  }
  return FALSE;
}

namespace {

bool checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

void add_item(HWND combo, std::string_view text) {
  // The widened text is a temporary that lives until the end of this statement. That is enough
  // because SendMessageW returns only after the combo box has taken its own copy.
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(text).c_str()));
}

template <class Items>
void add_items(HWND combo, const Items& items) {
  for (std::string_view item : items) add_item(combo, item);
}

class GuajiPage final : public Page {
 public:
  GuajiPage(MainWindow& w, Features& f) : Page(w, f, IDD_PAGE_GUAJI) {}

 protected:
  bool on_command(int id, int code) override {
    if (code != BN_CLICKED) return false;
    // Choosing a mode shows where it is set up.
    if (id == IDC_BUTTON_GUAJI) features_.hangup.toggle();
    else if (id == IDC_MODE_GENERIC) window_.show_page(0);
    else if (id == IDC_MODE_PROGRAM) window_.show_page(6);
    else if (id == IDC_TIMED_STOP) features_.guards.timed_stop_switched();
    else if (id == IDC_TIMED_SHUTDOWN) features_.guards.timed_shutdown_switched();
    else return false;
    return true;
  }
  bool on_draw_item(const DRAWITEMSTRUCT& d) override {
    // The guards get the first look at each owner-drawn item; the picture box is tried only when
    // they decline.
    if (features_.guards.draw(d)) return true;
    if (d.CtlID != IDC_IMGBOX) return false;
    features_.hangup.draw_imgbox(d);
    return true;
  }
};

class ProcessPage final : public Page {
 public:
  ProcessPage(MainWindow& w, Features& f) : Page(w, f, IDD_PAGE_PROCESS) {}

 protected:
  bool on_command(int id, int code) override {
    if (id != IDC_SAVE_GAME || code != BN_CLICKED) return false;
    features_.guards.save();
    return true;
  }
};

class PlanPage final : public Page {
 public:
  PlanPage(MainWindow& w, Features& f) : Page(w, f, IDD_PAGE_PLAN) {}

 protected:
  bool on_command(int id, int code) override { return features_.scheduler.on_command(id, code); }
  bool on_notify(NMHDR* n) override { return features_.scheduler.on_notify(*n); }
};

// Adds the choices in table order, so a position in the combo box doubles as an index into the
// same table. SettingsPage::on_command relies on this, which rules out a sorted combo box.
template <size_t N>
void fill_choices(HWND combo, const std::array<hotkey_choices::Choice, N>& choices) {
  for (const auto& c : choices)
    add_item(combo, c.text);
}

class SettingsPage final : public Page {
 public:
  SettingsPage(MainWindow& w, Features& f) : Page(w, f, IDD_PAGE_SETTINGS) {}

 protected:
  // The lists are not set from the stored keys: the hint labels show the keys in force.
  void on_init() override {
    fill_choices(GetDlgItem(hwnd(), IDC_HANGUP_HOTKEY_LIST), hotkey_choices::kHangup);
    fill_choices(GetDlgItem(hwnd(), IDC_CLICK_HOTKEY_LIST), hotkey_choices::kClick);
    fill_choices(GetDlgItem(hwnd(), IDC_PRESS_HOTKEY_LIST), hotkey_choices::kPress);
  }

  bool on_command(int id, int code) override {
    // The range test and the final else need the three list ids to be consecutive, in the order
    // hang-up, click, press. An id placed between them would be handled as the press list.
    if (code == CBN_SELCHANGE && id >= IDC_HANGUP_HOTKEY_LIST && id <= IDC_PRESS_HOTKEY_LIST) {
      auto pos = SendMessageW(GetDlgItem(hwnd(), id), CB_GETCURSEL, 0, 0);
      // CB_GETCURSEL gives -1 when nothing is selected. The third entry gives 2 and so picks
      // element 2 of the table; the limit must not exceed the length of any of the three tables.
      if (pos < 0 || pos >= 5) return true;
      auto i = static_cast<size_t>(pos);
      auto& keys = features_.hotkeys;
      if (id == IDC_HANGUP_HOTKEY_LIST) {
        // The new key is handed over before it is saved. If the save fails the key stays set, and
        // only the confirmation below is skipped.
        keys.set_code(RunnerHotkeys::Hangup, hotkey_choices::kHangup[i].code);
        if (!window_.save_setting(settings::Key::HangupHotkey, std::to_string(hotkey_choices::kHangup[i].code))) return true;
      } else if (id == IDC_CLICK_HOTKEY_LIST) {
        keys.set_code(RunnerHotkeys::Click, hotkey_choices::kClick[i].code);
        if (!window_.save_setting(settings::Key::ClickHotkey, std::to_string(hotkey_choices::kClick[i].code))) return true;
      } else {
        // The press key is only written to the settings here, not passed to the hotkeys object as
        // the other two are, and it has its own message.
        if (window_.save_setting(settings::Key::PressHotkey, std::to_string(hotkey_choices::kPress[i].code)))
          window_.message(texts::kPressHotkeySaved, texts::kRemindTitle, MB_ICONINFORMATION);
        return true;
      }
      // This one has no owner window.
      MessageBoxW(nullptr, widen(texts::kHotkeySaved).c_str(), widen(texts::kHotkeySavedTitle).c_str(),
                  MB_ICONINFORMATION | MB_TASKMODAL);
      return true;
    }
    if (code == EN_CHANGE && (id == IDC_MOUSE_TYPE || id == IDC_KEYBOARD_TYPE)) {
      // Written on every change; the creation sequence filling the boxes is not a change.
      if (!window_.initializing())
        window_.save_setting(id == IDC_MOUSE_TYPE ? settings::Key::MouseType : settings::Key::KeyboardType,
                            window_.control_text(id), 0, ui::Window::Report::Log);
      return true;
    }
    if (code == BN_CLICKED && id == IDC_NO_WELCOME) {
      if (window_.save_setting(settings::Key::WelcomeOff, checked(hwnd(), id) ? "1" : "0"))
        window_.message(texts::kSavedNextStart, texts::kRemindTitle, MB_ICONINFORMATION);
      return true;
    }
    if (code == BN_CLICKED && id == IDC_NO_DESKTOP_KEYS) {
      features_.desktops.hotkeys_off_clicked(checked(hwnd(), id));
      return true;
    }
    if (id == IDC_BG_TEMPLATE && code == BN_CLICKED) {
      features_.presentation.background_template();
      return true;
    }
    if (code == STN_CLICKED && (id == IDC_TYPE_HELP_MOUSE || id == IDC_TYPE_HELP_KEYBOARD)) {
      window_.message(texts::kTypeHelp, texts::kTypeHelpTitle, MB_ICONINFORMATION);
      return true;
    }
    return false;
  }
};

class ProgramPage final : public Page {
 public:
  ProgramPage(MainWindow& w, Features& f) : Page(w, f, IDD_PAGE_PROGRAM) {}

 protected:
  void on_init() override {
    add_columns(GetDlgItem(hwnd(), IDC_ACTION_LIST),
                {{"编程动作代码", 95}, {"编程动作说明（备注）", 185}});
    features_.action_list.attach(GetDlgItem(hwnd(), IDC_ACTION_LIST));
    // Setting the text sends EN_CHANGE at once, so on_command runs for this box while on_init is
    // still under way.
    SetDlgItemTextW(hwnd(), IDC_REPEAT_COUNT, L"0");
    // No entry is selected here; the box stays without a choice until other code sets one.
    add_items(GetDlgItem(hwnd(), IDC_ORDER), playback::texts::kOrderItems);
  }
  // The action list sees a notification only when the editor has not claimed it.
  bool on_notify(NMHDR* n) override { return features_.editor.on_notify(*n) || features_.action_list.on_notify(n); }
  bool on_command(int id, int code) override {
    // These components are asked in turn, and the first to claim a command keeps it from the
    // others and from the cases below. An id handled below must therefore be declined by all
    // three.
    if (features_.editor.on_command(id, code) || features_.scheduler.on_command(id, code) ||
        features_.hangup.on_command(id, code))
      return true;
    if (id == IDC_SCRIPT_LIST && code == CBN_SELCHANGE) {
      HWND list = GetDlgItem(hwnd(), IDC_SCRIPT_LIST);
      auto i = SendMessageW(list, CB_GETCURSEL, 0, 0);
      if (i < 0) return true;
      // Read before the question is asked, because the selection can move while it is open; the
      // name still tells which script the user picked.
      const std::string chosen = window_.combo_item(IDC_SCRIPT_LIST, static_cast<int>(i));
      // A plan may load its script while the question is open: then that load stands, not this choice.
      const unsigned loads = features_.library.loads();
      // Both a refusal and a load in the meantime put the list back to the current script. If
      // loads was 4 before the question and a plan's load makes it 5, the choice is dropped even
      // when the user agreed.
      if (!features_.editor.may_drop_rows() || features_.library.loads() != loads) {
        features_.library.select_current();
        return true;
      }
      features_.library.select_by_name(chosen);  // a save meanwhile selected the saved file
      features_.library.load(chosen);
      return true;
    }
    if (id == IDC_ORDER && code == CBN_SELCHANGE) {
      features_.hangup.order_changed();
      return true;
    }
    if (id == IDC_SCRIPT_LIST && code == CBN_DROPDOWN) {
      features_.library.list();  // files added or removed outside the program show up
      return true;
    }
    if (id == IDC_REPEAT_COUNT && code == EN_CHANGE) {
      // Writing the corrected text sends EN_CHANGE again and re-enters this branch. It ends there
      // only because corrected text yields no further correction, a property corrected_repeat_text
      // must keep.
      if (auto fixed = playback::texts::corrected_repeat_text(window_.control_text(id)))
        SetDlgItemTextW(hwnd(), id, widen(*fixed).c_str());
      return true;
    }
    if (id == IDC_REPEAT_LABEL && code == STN_CLICKED) {
      window_.message(playback::texts::kRepeatHelp, playback::texts::kNoticeTitle, MB_ICONINFORMATION);
      return true;
    }
    if (id == IDC_DELETE_SCRIPT && code == BN_CLICKED) {
      features_.library.delete_current();
      return true;
    }
    if (id == IDC_CLOUD_OPEN && code == BN_CLICKED) {
      features_.cloud.open();
      return true;
    }
    return false;
  }
};

// One solid brush per colour, kept for the program's life (a handful of colours).
HBRUSH solid_brush(COLORREF colour) {
  // The system does not take ownership of a brush returned for a colour message and uses it after
  // the return, so it must stay alive; sharing one per colour also keeps repaints from creating
  // more. There is no lock: call this on the UI thread only.
  static std::vector<std::pair<COLORREF, GdiHandle>> brushes;
  for (const auto& [c, b] : brushes)
    if (c == colour) return static_cast<HBRUSH>(b.get());
  brushes.emplace_back(colour, GdiHandle{CreateSolidBrush(colour)});
  return static_cast<HBRUSH>(brushes.back().second.get());
}

// Sets the colour behind the text and returns the brush for the rest of the control. Both must
// match, or the text would stand on a strip of another colour.
HBRUSH paint_background(HDC dc, COLORREF colour) {
  SetBkColor(dc, colour);
  return solid_brush(colour);
}

class ClickPage final : public Page {
 public:
  ClickPage(MainWindow& w, Features& f) : Page(w, f, IDD_PAGE_CLICK) {}

 protected:
  void on_init() override {
    // The boxes and radio buttons get their contents from the settings at start-up.
    HWND buttons = GetDlgItem(hwnd(), IDC_CLICK_BUTTON);
    add_items(buttons, repeat::texts::kButtonItems);
    SendMessageW(buttons, CB_SETCURSEL, 0, 0);
    HWND sounds = GetDlgItem(hwnd(), IDC_SOUND_PREVIEW);
    add_item(sounds, repeat::texts::kSoundPrompt);
    // The prompt takes position 0 and effects are numbered from 1, so a position equals its
    // effect's number: position 2 is effect 2. on_command casts the position back on that basis.
    for (int i = 1; i <= sound::kPreviewEffectCount; ++i) add_item(sounds, sound::name(static_cast<sound::Effect>(i)));
    // CB_SETCURSEL sends no CBN_SELCHANGE, so choosing the prompt here does not run the preview
    // code.
    SendMessageW(sounds, CB_SETCURSEL, 0, 0);
    // The callback holds this page's pointer, so the page must live as long as the box can still
    // report keys.
    ui::capture_keys(GetDlgItem(hwnd(), IDC_CLICK_KEY), [this](int vk) { features_.clicker.capture_key(vk); });
  }
  bool on_command(int id, int code) override {
    if (id == IDC_CLICK_SAVE && code == BN_CLICKED) {
      features_.clicker.save();
      return true;
    }
    if (id == IDC_CLICK_HELP && code == BN_CLICKED) {
      window_.message(repeat::texts::kClickHelp, repeat::texts::kWarmTitle, MB_ICONINFORMATION);
      return true;
    }
    if (id == IDC_SOUND_PREVIEW && code == CBN_SELCHANGE) {
      auto i = SendMessageW(GetDlgItem(hwnd(), id), CB_GETCURSEL, 0, 0);
      // Position 0, the prompt, and -1, no selection, play nothing.
      if (i >= 1 && i <= sound::kPreviewEffectCount) sound::play(static_cast<sound::Effect>(i));
      return true;
    }
    return false;
  }
  HBRUSH on_ctl_color(HDC dc, HWND control) override {
    // With nullptr, proc goes on to ask for the background picture's brush.
    if (GetDlgCtrlID(control) != IDC_CLICK_TITLE) return nullptr;
    return paint_background(dc, features_.clicker.title_colour());
  }
};

class PressPage final : public Page {
 public:
  PressPage(MainWindow& w, Features& f) : Page(w, f, IDD_PAGE_KEYPRESS) {}

 protected:
  void on_init() override {
    add_items(GetDlgItem(hwnd(), IDC_PRESS_MODE), repeat::texts::kModeItems);
    // Slots count from 1 but the ids start at the first box, hence the - 1: slot 3 is
    // IDC_PRESS_KEY_1 + 2. Each callback copies n, so it keeps its own slot number after the loop
    // moves on.
    for (int n = 1; n <= KeyPresser::kSlots; ++n) {
      ui::capture_keys(GetDlgItem(hwnd(), IDC_PRESS_KEY_1 + n - 1),
                   [this, n](int vk) { features_.presser.capture_key(n, vk); });
    }
  }
  bool on_command(int id, int code) override {
    auto& presser = features_.presser;
    if (id == IDC_PRESS_MODE && code == CBN_SELCHANGE) {
      presser.mode_changed();
      return true;
    }
    // This test and the two like it turn an id back into a slot: IDC_PRESS_KEY_1 + 4 gives slot 5.
    // Each group needs kSlots consecutive ids that do not overlap another group's.
    if (id >= IDC_PRESS_KEY_1 && id < IDC_PRESS_KEY_1 + KeyPresser::kSlots && code == EN_CHANGE) {
      presser.key_changed(id - IDC_PRESS_KEY_1 + 1);
      return true;
    }
    if (id >= IDC_PRESS_INTERVAL_1 && id < IDC_PRESS_INTERVAL_1 + KeyPresser::kSlots && code == EN_CHANGE) {
      presser.interval_changed(id - IDC_PRESS_INTERVAL_1 + 1);
      return true;
    }
    if (id >= IDC_PRESS_SWITCH_1 && id < IDC_PRESS_SWITCH_1 + KeyPresser::kSlots && code == BN_CLICKED) {
      presser.switch_clicked(id - IDC_PRESS_SWITCH_1 + 1);
      return true;
    }
    return false;
  }
  // Asked for when a box is about to be painted, so a changed slot colour shows only after that
  // box is redrawn.
  HBRUSH on_ctl_color(HDC dc, HWND control) override {
    int id = GetDlgCtrlID(control);
    if (id < IDC_PRESS_KEY_1 || id >= IDC_PRESS_KEY_1 + KeyPresser::kSlots) return nullptr;
    return paint_background(dc, features_.presser.slot_colour(id - IDC_PRESS_KEY_1 + 1));
  }
};

class AppsPage final : public Page {
 public:
  AppsPage(MainWindow& w, Features& f) : Page(w, f, IDD_PAGE_APPS) {}

  // Shows one of the two extension lists.
  static void show_view(HWND page, bool local) {
    // Clears every button from the first id to the second before checking one, so no other radio
    // button's id may lie between them.
    CheckRadioButton(page, IDC_EXT_SHARED_RADIO, IDC_EXT_LOCAL_RADIO,
                     local ? IDC_EXT_LOCAL_RADIO : IDC_EXT_SHARED_RADIO);
    ShowWindow(GetDlgItem(page, IDC_EXT_SHARED_LIST), local ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(page, IDC_EXT_LOCAL_LIST), local ? SW_SHOW : SW_HIDE);
  }

 protected:
  void on_init() override {
    add_columns(GetDlgItem(hwnd(), IDC_EXT_SHARED_LIST),
                {{"编号", 40}, {"类型", 50}, {"扩展（网络共享）", 160}, {"下载地址", 160},
                 {"打开方式(可选项)", 110}});
    add_columns(GetDlgItem(hwnd(), IDC_EXT_LOCAL_LIST), {{"编号", 50}, {"本地扩展程序", 400}});
  }
  bool on_command(int id, int code) override {
    if (code != BN_CLICKED || (id != IDC_EXT_SHARED_RADIO && id != IDC_EXT_LOCAL_RADIO)) return false;
    bool local = id == IDC_EXT_LOCAL_RADIO;
    show_view(hwnd(), local);
    // The result is ignored: the view has already switched, and stays so even if the choice could
    // not be saved.
    window_.save_setting(settings::Key::ExtensionView, local ? "local" : "share", 0, ui::Window::Report::Log);
    // Filled on each click on the local button. show_view does not fill the list, so a caller
    // coming through show_extension_view has to see to that itself.
    if (local) features_.extensions.fill_local();
    return true;
  }
  bool on_notify(NMHDR* n) override { return features_.extensions.on_notify(*n); }
};

class ToolsPage final : public Page {
 public:
  ToolsPage(MainWindow& w, Features& f) : Page(w, f, IDD_PAGE_RESERVED) {}

 protected:
  bool on_command(int id, int code) override {
    if (id != IDC_WINDOW_TOOLS || code != BN_CLICKED) return false;
    tools::show_window_control(tools::shell_of(window_));
    return true;
  }
};

// For a page whose controls need no handling: Page's defaults decline everything, while the themed
// background and picture painting in proc still apply.
class PlainPage final : public Page {
 public:
  PlainPage(MainWindow& w, Features& f, int template_id) : Page(w, f, template_id) {}
};

}  // namespace

void show_extension_view(HWND apps_page, bool local) { AppsPage::show_view(apps_page, local); }

// index must be 0 to 9, as it goes straight into the table. The order has to match make_page: 6,
// for example, is the programming template here and ProgramPage there.
int page_template(int index) {
  static constexpr int kTemplates[] = {IDD_PAGE_GUAJI,  IDD_PAGE_PROCESS, IDD_PAGE_RESERVED, IDD_PAGE_SETTINGS,
                                       IDD_PAGE_CLICK,  IDD_PAGE_KEYPRESS, IDD_PAGE_PROGRAM, IDD_PAGE_HELP,
                                       IDD_PAGE_APPS,   IDD_PAGE_PLAN};
  return kTemplates[index];
}

// The caller owns the page, which has no window until create is called. Index 9 is the plan page,
// and so is any value without a case of its own.
std::unique_ptr<Page> make_page(int index, MainWindow& window, Features& features) {
  switch (index) {
    case 0: return std::make_unique<GuajiPage>(window, features);
    case 1: return std::make_unique<ProcessPage>(window, features);
    case 2: return std::make_unique<ToolsPage>(window, features);
    case 3: return std::make_unique<SettingsPage>(window, features);
    case 4: return std::make_unique<ClickPage>(window, features);
    case 5: return std::make_unique<PressPage>(window, features);
    case 6: return std::make_unique<ProgramPage>(window, features);
    case 7: return std::make_unique<PlainPage>(window, features, IDD_PAGE_HELP);
    case 8: return std::make_unique<AppsPage>(window, features);
    default: return std::make_unique<PlanPage>(window, features);
  }
}

}  // namespace sk
