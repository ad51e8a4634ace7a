/*
 * Maps side-bar buttons to pages through one table and paints them in layers: background, rounded
 * body, caption, running light, focus frame. The table decides both which button counts as active
 * and which gets the bold font, so set_font() should come before drawing; until then the window's
 * font is used.
 */
#include "app/side_bar_win.h"

#include <utility>

#include "ui/controls.h"

namespace sk {
namespace {

// Each page number appears once, so at most one button is drawn as active.
constexpr std::pair<int, int> kButtons[] = {
    {IDC_BTN_DO_GUAJI, 0}, {IDC_BTN_DO_SKP, 1},  {IDC_BTN_DO_RESERVE, 2}, {IDC_BTN_DO_SET, 3},
    {IDC_BTN_DO_LIANDIAN, 4}, {IDC_BTN_DO_LIANAN, 5}, {IDC_BTN_DO_CODE, 6}, {IDC_BTN_HELP, 7},
    {IDC_BTN_DO_STORE, 8}, {IDC_BTN_DO_PLAN, 9}};

}  // namespace

int SideBar::page_of(int control_id) {
  for (auto [button, page] : kButtons)
    if (button == control_id) return page;
  return -1;
}

void SideBar::for_each_button(const std::function<void(int)>& fn) {
  for (auto [button, page] : kButtons) fn(button);
}

// Copies the base font's description and changes only the weight, so face and size stay those of
// the window.
void SideBar::set_font(HFONT base) {
  LOGFONTW lf{};
  GetObjectW(base, sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  bold_.reset(CreateFontIndirectW(&lf));
}

void SideBar::draw(const DRAWITEMSTRUCT& d, int current_page, HFONT window_font, bool running) const {
  const int page = page_of(static_cast<int>(d.CtlID));
  // The first test keeps a control outside the table, with page -1, from matching a current page
  // of -1.
  const bool active = page >= 0 && page == current_page;
  const bool pressed = (d.itemState & ODS_SELECTED) != 0;
  const COLORREF fill = active ? RGB(31, 78, 121) : pressed ? RGB(96, 140, 180) : RGB(223, 233, 243);
  const COLORREF ink = active ? RGB(255, 255, 255) : RGB(31, 52, 74);
  // RoundRect leaves the corners unpainted, so the whole rectangle gets the dialog colour first.
  FillRect(d.hDC, &d.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  {
    GdiHandle brush{CreateSolidBrush(fill)};
    GdiHandle pen{CreatePen(PS_SOLID, 1, RGB(31, 78, 121))};
    HGDIOBJ old_brush = SelectObject(d.hDC, brush.get());
    HGDIOBJ old_pen = SelectObject(d.hDC, pen.get());
    RoundRect(d.hDC, d.rcItem.left, d.rcItem.top, d.rcItem.right, d.rcItem.bottom, 8, 8);
    // The old objects go back before the handles leave this scope, because GDI objects must not be
    // deleted while selected into a device context.
    SelectObject(d.hDC, old_brush);
    SelectObject(d.hDC, old_pen);
  }
  wchar_t text[64];
  GetWindowTextW(d.hwndItem, text, 64);
  HGDIOBJ old_font = SelectObject(d.hDC, page >= 0 && bold_ ? bold_.get() : window_font);
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, ink);
  RECT r = d.rcItem;
  DrawTextW(d.hDC, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(d.hDC, old_font);
  if (running) {
    // The running light at the button's left.
    GdiHandle green{CreateSolidBrush(RGB(76, 175, 80))};
    HGDIOBJ old = SelectObject(d.hDC, green.get());
    // Centres an 8-pixel dot vertically: top 0 and bottom 40 give cy = 20, so it spans 16 to 24.
    const int cy = (d.rcItem.top + d.rcItem.bottom) / 2;
    Ellipse(d.hDC, d.rcItem.left + 6, cy - 4, d.rcItem.left + 14, cy + 4);
    SelectObject(d.hDC, old);
  }
  if (d.itemState & ODS_FOCUS) {
    InflateRect(&r, -3, -3);
    DrawFocusRect(d.hDC, &r);
  }
}

}  // namespace sk
