#include "editor/screen_dialog_win.h"

#include <windowsx.h>

#include <optional>

#include "editor/magnifier_win.h"
#include "editor/texts.h"
#include "support/dib_win.h"
#include "support/handle_win.h"
#include "support/image.h"
#include "support/message_pump_win.h"
#include "support/ini.h"
#include "support/wide_win.h"
#include "ui/controls.h"
#include "ui/dialog_win.h"

namespace sk::editor {
namespace {

using ui::item_text;
using ui::set_item_text;

constexpr int kColourControls[] = {IDC_SC_X, IDC_SC_Y, IDC_SC_COLOUR, IDC_SC_MAGNIFIER};
constexpr int kPictureControls[] = {IDC_SC_FILE, IDC_SC_X1, IDC_SC_Y1, IDC_SC_X2, IDC_SC_Y2, IDC_SC_ACTION, IDC_SC_CUT};

// ---- The frozen screen ----------------------------------------------------------------------------

constexpr wchar_t kFreezeClass[] = L"SkScreenCut";

// The virtual screen as it was when "截取图片" was pressed, and the drag over it (client pixels of the
// popup, which covers the virtual screen).
struct Freeze {
  int width = 0, height = 0;
  uint32_t* bits = nullptr;
  GdiHandle bitmap;
  MemoryDc dc;
  POINT from{}, to{};
  bool dragging = false, done = false;
  std::optional<CutArea> area;
};

POINT client_point(const Freeze& f, LPARAM lp) {
  // The capture reports points past the popup's edges too.
  return {std::clamp<LONG>(GET_X_LPARAM(lp), 0, f.width), std::clamp<LONG>(GET_Y_LPARAM(lp), 0, f.height)};
}

LRESULT CALLBACK freeze_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  auto* f = reinterpret_cast<Freeze*>(GetWindowLongPtrW(w, GWLP_USERDATA));
  if (!f) return DefWindowProcW(w, msg, wp, lp);
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(w, &ps);
      BitBlt(dc, 0, 0, f->width, f->height, f->dc.get(), 0, 0, SRCCOPY);
      if (f->dragging) {
        GdiHandle pen(CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
        const HGDIOBJ old_pen = SelectObject(dc, pen.get()), old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, std::min(f->from.x, f->to.x), std::min(f->from.y, f->to.y), std::max(f->from.x, f->to.x) + 1,
                  std::max(f->from.y, f->to.y) + 1);
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
      }
      EndPaint(w, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      f->from = f->to = client_point(*f, lp);
      f->dragging = true;
      SetCapture(w);
      return 0;
    case WM_MOUSEMOVE:
      if (!f->dragging) return 0;
      f->to = client_point(*f, lp);
      InvalidateRect(w, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP:
      if (!f->dragging) return 0;
      f->to = client_point(*f, lp);
      f->dragging = false;
      ReleaseCapture();
      f->area = cut_area(f->from.x, f->from.y, f->to.x, f->to.y);
      f->done = f->area.has_value();  // a click without a drag: drag again
      InvalidateRect(w, nullptr, FALSE);
      return 0;
    case WM_CAPTURECHANGED:
      f->dragging = false;
      InvalidateRect(w, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) f->done = true;
      return 0;
    case WM_RBUTTONUP:  // as Esc
      f->done = true;
      return 0;
    default: return DefWindowProcW(w, msg, wp, lp);
  }
}

// Shows the virtual screen frozen in a topmost popup over it until a rectangle is dragged (its pixels,
// opaque) or Esc cancels (nothing).
std::optional<image::Image> cut_from_screen() {
  Freeze f;
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  f.width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  f.height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  f.bitmap.reset(make_blank_dib(f.width, f.height, f.bits));
  f.dc.reset(CreateCompatibleDC(nullptr));
  const WindowDc screen = borrow_dc(nullptr);
  if (!f.bitmap || !f.dc || !screen) return std::nullopt;
  SelectObject(f.dc.get(), f.bitmap.get());
  BitBlt(f.dc.get(), 0, 0, f.width, f.height, screen.get().dc, left, top, SRCCOPY | CAPTUREBLT);

  static const bool registered = [] {
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = &freeze_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    wc.lpszClassName = kFreezeClass;
    return RegisterClassExW(&wc) != 0;
  }();
  if (!registered) return std::nullopt;
  WindowHandle popup(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kFreezeClass, L"", WS_POPUP, left, top, f.width,
                                     f.height, nullptr, nullptr, GetModuleHandleW(nullptr), &f));
  if (!popup) return std::nullopt;
  ShowWindow(popup.get(), SW_SHOW);
  SetForegroundWindow(popup.get());
  SetFocus(popup.get());
  {
    // A quit met here is handed on to the main loop when the pump goes.
    MessagePump pump;
    while (!f.done && !pump.quit_seen()) pump.wait({}, 1000);
    if (pump.quit_seen()) return std::nullopt;
  }
  if (!f.area) return std::nullopt;
  image::Image cut{f.area->width, f.area->height, {}};
  cut.bgra.reserve(static_cast<size_t>(cut.width) * static_cast<size_t>(cut.height));
  for (int y = 0; y < cut.height; ++y) {
    const uint32_t* row = f.bits + static_cast<size_t>(f.area->top + y) * static_cast<size_t>(f.width) + f.area->left;
    for (int x = 0; x < cut.width; ++x) cut.bgra.push_back(row[x] | 0xFF000000u);  // the screen's alpha is 0
  }
  return cut;
}

// ---- The name question -------------------------------------------------------------------------------

struct NameArgs {
  std::filesystem::path folder;  // pictures
  const image::Image* picture;
  std::string saved;  // the file name, once written
};

// Writes the picture under the typed name; false keeps the question open (a refused name, "否" to
// replacing, a failed write).
bool save_named(HWND dlg, NameArgs& args) {
  const std::string typed = item_text(dlg, IDC_SC_NAME_TEXT);
  const std::optional<std::string> name = picture_file_name(typed);
  if (!name) {
    ui::show_message(dlg, picture_name_refusal(typed));
    return false;
  }
  const std::filesystem::path file = script::script_path(args.folder, *name);
  if (auto question = script::replace_file_question(file, *name); question && !ui::ask(dlg, *question)) return false;
  std::error_code ec;
  std::filesystem::create_directories(args.folder, ec);
  const std::vector<uint8_t> png = image::encode_png(*args.picture);
  if (png.empty() || !ini::replace_file_atomically(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
    ui::show_message(dlg, {*name + std::string(texts::kPictureWriteFailed), std::string(texts::kScreenRefusedTitle),
                           MessageIcon::Warning});
    return false;
  }
  args.saved = *name;
  return true;
}

INT_PTR CALLBACK name_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dlg, DWLP_USER, lp);
    const auto& args = *reinterpret_cast<NameArgs*>(lp);
    ui::set_text(dlg, texts::kPictureNameCaption);
    set_item_text(dlg, IDC_SC_NAME_PROMPT, texts::kPictureNamePrompt);
    set_item_text(dlg, IDC_SC_NAME_TEXT, proposed_picture_name(args.folder));
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  auto& args = *reinterpret_cast<NameArgs*>(GetWindowLongPtrW(dlg, DWLP_USER));
  if (LOWORD(wp) == IDC_SC_NAME_OK && save_named(dlg, args)) EndDialog(dlg, IDOK);
  else if (LOWORD(wp) == IDC_SC_NAME_CANCEL || LOWORD(wp) == IDCANCEL) EndDialog(dlg, IDCANCEL);
  return TRUE;
}

// ---- The dialog ---------------------------------------------------------------------------------------

class ScreenDialog {
 public:
  ScreenDialog(std::filesystem::path program_dir, const ScreenFields& first, std::function<void(script::Row)> place,
               std::function<void(HWND)> closed)
      : folder_(std::move(program_dir) / script::kPicturesFolder), first_(first), place_(std::move(place)), closed_(std::move(closed)) {}

  static INT_PTR CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtrW(hwnd, DWLP_USER, lp);
      reinterpret_cast<ScreenDialog*>(lp)->init(hwnd);
      return TRUE;
    }
    auto* self = reinterpret_cast<ScreenDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!self) return FALSE;
    switch (msg) {
      case WM_COMMAND: return self->command(LOWORD(wp), HIWORD(wp)) ? TRUE : FALSE;
      case WM_TIMER: return self->magnifier_.on_timer(wp) ? TRUE : FALSE;
      case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lp) != GetDlgItem(hwnd, IDC_SC_SWATCH) || !self->swatch_) return FALSE;
        return reinterpret_cast<INT_PTR>(self->swatch_.get());
      case WM_DESTROY:
        self->magnifier_.cancel();
        if (self->closed_) self->closed_(hwnd);
        return FALSE;
      case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        delete self;
        return FALSE;
      default: return FALSE;
    }
  }

 private:
  void init(HWND hwnd) {
    hwnd_ = hwnd;
    ui::set_text(hwnd, texts::kScreenCaption);
    for (auto [id, text] : {std::pair{IDC_SC_COLOUR_CHOICE, texts::kWaitColour}, std::pair{IDC_SC_PICTURE_CHOICE, texts::kWaitPicture},
                            std::pair{IDC_SC_CUT, texts::kCutPicture}, std::pair{IDC_SC_HELP, texts::kScreenHelp},
                            std::pair{IDC_SC_SUBMIT, texts::kSubmit}})
      set_item_text(hwnd, id, text);
    for (std::string_view item : kPictureActionItems)
      SendDlgItemMessageW(hwnd, IDC_SC_ACTION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item).c_str()));
    for (int id : {IDC_SC_X, IDC_SC_Y, IDC_SC_X1, IDC_SC_Y1, IDC_SC_X2, IDC_SC_Y2, IDC_SC_TOLERANCE, IDC_SC_WAIT, IDC_SC_DELAY})
      ui::allow_integers_only(GetDlgItem(hwnd, id));
    SendDlgItemMessageW(hwnd, IDC_SC_COLOUR, EM_LIMITTEXT, 7, 0);
    write(first_);
    magnifier_.attach(hwnd, GetDlgItem(hwnd, IDC_SC_MAGNIFIER), GetDlgItem(hwnd, IDC_SC_CANVAS), IDT_SC_MAGNIFIER,
                      [hwnd](const tools::MagnifierFrame& f, COLORREF colour) {
                        set_item_text(hwnd, IDC_SC_X, f.x_text);
                        set_item_text(hwnd, IDC_SC_Y, f.y_text);
                        if (colour != CLR_INVALID) set_item_text(hwnd, IDC_SC_COLOUR, colour_text(colour));
                      });
  }

  bool command(int id, int code) {
    if (id == IDC_SC_COLOUR && code == EN_CHANGE) {
      // The swatch shows the colour the box names, or the dialog's ground while it names none.
      const auto bgr = colour_bgr(item_text(hwnd_, IDC_SC_COLOUR));
      swatch_.reset(bgr ? CreateSolidBrush(*bgr) : nullptr);
      InvalidateRect(GetDlgItem(hwnd_, IDC_SC_SWATCH), nullptr, TRUE);
      return true;
    }
    if (code != BN_CLICKED) return false;
    switch (id) {
      case IDC_SC_COLOUR_CHOICE:
      case IDC_SC_PICTURE_CHOICE: enable_choice(id == IDC_SC_PICTURE_CHOICE); return true;
      case IDC_SC_CUT: cut(); return true;
      case IDC_SC_SUBMIT: submit(); return true;
      case IDCANCEL: DestroyWindow(hwnd_); return true;
      default: return false;
    }
  }

  // The fields' texts and the box of each.
  static constexpr std::pair<int, std::string ScreenFields::*> kBoxes[] = {
      {IDC_SC_X, &ScreenFields::x},   {IDC_SC_Y, &ScreenFields::y},   {IDC_SC_COLOUR, &ScreenFields::colour},
      {IDC_SC_FILE, &ScreenFields::file}, {IDC_SC_X1, &ScreenFields::x1}, {IDC_SC_Y1, &ScreenFields::y1},
      {IDC_SC_X2, &ScreenFields::x2}, {IDC_SC_Y2, &ScreenFields::y2}, {IDC_SC_TOLERANCE, &ScreenFields::tolerance},
      {IDC_SC_WAIT, &ScreenFields::wait}, {IDC_SC_DELAY, &ScreenFields::delay}};

  void write(const ScreenFields& f) {
    for (auto [id, member] : kBoxes) set_item_text(hwnd_, id, f.*member);
    SendDlgItemMessageW(hwnd_, IDC_SC_ACTION, CB_SETCURSEL, static_cast<WPARAM>(f.action), 0);
    enable_choice(f.picture);
  }

  ScreenFields read() const {
    ScreenFields f;
    for (auto [id, member] : kBoxes) f.*member = item_text(hwnd_, id);
    f.picture = IsDlgButtonChecked(hwnd_, IDC_SC_PICTURE_CHOICE) == BST_CHECKED;
    f.action = static_cast<int>(SendDlgItemMessageW(hwnd_, IDC_SC_ACTION, CB_GETCURSEL, 0, 0));
    return f;
  }

  // Only the chosen condition's controls take input.
  void enable_choice(bool picture) {
    CheckRadioButton(hwnd_, IDC_SC_COLOUR_CHOICE, IDC_SC_PICTURE_CHOICE, picture ? IDC_SC_PICTURE_CHOICE : IDC_SC_COLOUR_CHOICE);
    for (int id : kColourControls) EnableWindow(GetDlgItem(hwnd_, id), !picture);
    for (int id : kPictureControls) EnableWindow(GetDlgItem(hwnd_, id), picture);
  }

  void submit() {
    ScreenSubmitted s = editor::submit(read());
    if (s.refusal) {
      ui::show_message(hwnd_, *s.refusal);
      return;
    }
    write(s.fields);
    if (place_) place_(std::move(*s.row));
  }

  void cut() {
    // The dialog leaves the picture; the windows beneath repaint first, ours among them.
    const HWND dialog = hwnd_;
    ShowWindow(dialog, SW_HIDE);
    {
      MessagePump pump;
      const ULONGLONG end = ms_now() + 250;
      for (ULONGLONG now = ms_now(); !pump.quit_seen() && now < end; now = ms_now())
        pump.wait({}, static_cast<DWORD>(end - now));
    }
    const std::optional<image::Image> picture = cut_from_screen();
    // The exit sequence may have closed the dialog (and freed this) meanwhile.
    if (!IsWindow(dialog)) return;
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    if (!picture) return;
    NameArgs args{folder_, &*picture, {}};
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SC_NAME), dialog, &name_proc,
                    reinterpret_cast<LPARAM>(&args));
    if (args.saved.empty() || !IsWindow(dialog)) return;
    set_item_text(dialog, IDC_SC_FILE, args.saved);
    enable_choice(true);
  }

  std::filesystem::path folder_;
  ScreenFields first_;
  std::function<void(script::Row)> place_;
  std::function<void(HWND)> closed_;
  HWND hwnd_ = nullptr;
  Magnifier magnifier_;
  GdiHandle swatch_;
};

}  // namespace

HWND open_screen_dialog(std::filesystem::path program_dir, const ScreenFields& fields,
                        std::function<void(script::Row)> place, std::function<void(HWND)> closed) {
  auto* dialog = new ScreenDialog(std::move(program_dir), fields, std::move(place), std::move(closed));
  // The dialog deletes itself at WM_NCDESTROY; a failed creation never got that far.
  HWND hwnd = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SCREEN_CONDITION), nullptr,
                                 &ScreenDialog::proc, reinterpret_cast<LPARAM>(dialog));
  if (!hwnd) {
    delete dialog;
    return nullptr;
  }
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  return hwnd;
}

}  // namespace sk::editor
