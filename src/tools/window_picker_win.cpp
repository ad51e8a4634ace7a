#include "tools/window_picker_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "support/handle_win.h"
#include "ui/dialog_win.h"
#include "tools/picker.h"
#include "tools/window_ops_win.h"

namespace sk::tools {

using ui::item_text;
using ui::set_item_text;
using ui::set_text;
using ui::show_message;
using ui::text_of;
namespace {

constexpr UINT_PTR kSubclassId = 0x534B5044;  // one subclass per box

// Selects a GDI object into a DC for one scope.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~Selected() { SelectObject(dc_, old_); }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

void line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// The strokes of a glyph in one colour and width, centred in the largest square inside `r`.
void draw_strokes(HDC dc, const RECT& r, Glyph glyph, COLORREF ink, int width) {
  const int side = std::min(r.right - r.left, r.bottom - r.top);
  const int cx = r.left + (r.right - r.left) / 2;
  const int cy = r.top + (r.bottom - r.top) / 2;
  GdiHandle pen(CreatePen(PS_SOLID, width, ink));
  Selected with_pen(dc, pen.get());
  Selected hollow(dc, GetStockObject(NULL_BRUSH));
  if (glyph == Glyph::Crosshair) {
    const int ring = side * 5 / 16;
    const int reach = side * 7 / 16;
    const int gap = std::max(2, side / 10);
    Ellipse(dc, cx - ring, cy - ring, cx + ring + 1, cy + ring + 1);
    line(dc, cx - reach, cy, cx - gap, cy);
    line(dc, cx + gap + 1, cy, cx + reach + 1, cy);
    line(dc, cx, cy - reach, cx, cy - gap);
    line(dc, cx, cy + gap + 1, cx, cy + reach + 1);
    line(dc, cx, cy, cx + 1, cy);  // the hot spot
  } else {
    const int lens = side * 9 / 32;
    const int lx = cx - side / 10, ly = cy - side / 10;
    Ellipse(dc, lx - lens, ly - lens, lx + lens + 1, ly + lens + 1);
    const int edge = lens * 7 / 10;  // the lens's rim at 45 degrees
    GdiHandle handle_pen(CreatePen(PS_SOLID, width * 2 + 1, ink));
    Selected with_handle(dc, handle_pen.get());
    line(dc, lx + edge, ly + edge, cx + side * 7 / 16, cy + side * 7 / 16);
  }
}

// A black crosshair with a white rim, seen on light and dark screens alike. A cursor made by
// CreateIconIndirect is an icon to the system: IconHandle destroys it.
IconHandle make_crosshair_cursor() {
  const int side = GetSystemMetrics(SM_CXCURSOR) > 0 ? GetSystemMetrics(SM_CXCURSOR) : 32;
  const RECT r{0, 0, side, side};
  WindowDc screen = borrow_dc(nullptr);
  if (!screen) return IconHandle();
  GdiHandle mask(CreateBitmap(side, side, 1, 1, nullptr));
  GdiHandle colour(CreateCompatibleBitmap(screen.get().dc, side, side));
  MemoryDc dc(CreateCompatibleDC(screen.get().dc));
  if (!mask || !colour || !dc) return IconHandle();
  {
    // AND mask: 1 lets the screen through, 0 takes the colour bitmap's pixel.
    Selected on(dc.get(), mask.get());
    FillRect(dc.get(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw_strokes(dc.get(), r, Glyph::Crosshair, RGB(0, 0, 0), 3);
  }
  {
    Selected on(dc.get(), colour.get());
    FillRect(dc.get(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    draw_strokes(dc.get(), r, Glyph::Crosshair, RGB(255, 255, 255), 3);
    draw_strokes(dc.get(), r, Glyph::Crosshair, RGB(0, 0, 0), 1);
  }
  ICONINFO info{};
  info.fIcon = FALSE;
  info.xHotspot = static_cast<DWORD>(side / 2);
  info.yHotspot = static_cast<DWORD>(side / 2);
  info.hbmMask = static_cast<HBITMAP>(mask.get());
  info.hbmColor = static_cast<HBITMAP>(colour.get());
  return IconHandle(CreateIconIndirect(&info));
}

}  // namespace

void draw_glyph(HDC dc, const RECT& r, Glyph glyph) {
  const int side = std::min(r.right - r.left, r.bottom - r.top);
  const COLORREF ink = glyph == Glyph::Crosshair ? RGB(24, 64, 160) : RGB(48, 48, 48);
  draw_strokes(dc, r, glyph, ink, std::max(1, side / 16));
}

HCURSOR crosshair_cursor() {
  static const IconHandle cursor = make_crosshair_cursor();
  return cursor ? cursor.get() : LoadCursorW(nullptr, IDC_CROSS);
}

// ---- DragBox ------------------------------------------------------------------------------------

DragBox::~DragBox() {
  if (box_) RemoveWindowSubclass(box_, &DragBox::subclass_proc, kSubclassId);
}

void DragBox::attach(HWND box, Glyph glyph, Events events) {
  box_ = box;
  glyph_ = glyph;
  events_ = std::move(events);
  SetWindowSubclass(box_, &DragBox::subclass_proc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  InvalidateRect(box_, nullptr, TRUE);
}

LRESULT CALLBACK DragBox::subclass_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  if (msg == WM_NCDESTROY) {
    auto* box = reinterpret_cast<DragBox*>(self);
    RemoveWindowSubclass(hwnd, &DragBox::subclass_proc, kSubclassId);
    box->box_ = nullptr;
    box->dragging_ = false;
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  return reinterpret_cast<DragBox*>(self)->on_message(msg, wp, lp);
}

LRESULT DragBox::on_message(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!dragging_) press();
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_ && events_.moved) events_.moved();
      return 0;
    case WM_LBUTTONUP:
      if (dragging_) release(lp);  // a release without a press on the box does nothing
      return 0;
    case WM_CAPTURECHANGED:
      // Someone else took the mouse (a system menu, an activation): the drag ends without a result.
      if (dragging_ && reinterpret_cast<HWND>(lp) != box_) {
        end_drag();
        if (events_.interrupted) events_.interrupted();
      }
      return 0;
    case WM_SETCURSOR:
      if (dragging_) {
        SetCursor(crosshair_cursor());
        return TRUE;
      }
      break;
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // paint() fills the whole box
    default:
      break;
  }
  return DefSubclassProc(box_, msg, wp, lp);
}

void DragBox::press() {
  dragging_ = true;
  SetCursor(crosshair_cursor());
  // The box repaints blank before anything else happens, so the glyph visibly "leaves" with the
  // pointer.
  InvalidateRect(box_, nullptr, TRUE);
  UpdateWindow(box_);
  if (events_.pressed) events_.pressed();
  SetCapture(box_);
}

void DragBox::release(LPARAM lp) {
  // The capture reports positions relative to the box, also far outside it (negative too).
  POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  ClientToScreen(box_, &at);
  end_drag();
  if (events_.released) events_.released(Point{at.x, at.y});
}

void DragBox::cancel() {
  if (dragging_) end_drag();
}

void DragBox::end_drag() {
  dragging_ = false;  // first: ReleaseCapture sends WM_CAPTURECHANGED here at once
  if (GetCapture() == box_) ReleaseCapture();
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  InvalidateRect(box_, nullptr, TRUE);
}

void DragBox::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(box_, &ps);
  RECT r;
  GetClientRect(box_, &r);
  // The parent's background for statics, as the dialog paints its other labels.
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(GetParent(box_), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(box_)));
  FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  if (!dragging_) draw_glyph(dc, r, glyph_);
  EndPaint(box_, &ps);
}

// ---- WindowPicker ------------------------------------------------------------------------------------

void WindowPicker::attach(HWND picture, HWND handle_box) {
  handle_box_ = handle_box;
  box_.attach(picture, Glyph::Crosshair,
              {.released = [this](Point at) { set_text(handle_box_, handle_text(window_at(at))); }});
}

}  // namespace sk::tools
