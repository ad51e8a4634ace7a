/*
 * Redraws the whole ring for each call and keeps no state: the frame number alone decides how far
 * each dot has faded towards light grey.
 */
#include "ui/loading_ring_win.h"

#include <algorithm>
#include <cmath>

#include "support/handle_win.h"

namespace sk {

void draw_loading_ring(const DRAWITEMSTRUCT& d, COLORREF colour, int frame) {
  const RECT r = d.rcItem;
  FillRect(d.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  const int w = r.right - r.left, h = r.bottom - r.top;
  const double cx = r.left + w / 2.0, cy = r.top + h / 2.0;
  const double ring = std::min(w, h) * 0.34, dot = std::max(1.5, std::min(w, h) * 0.11);
  HGDIOBJ old_pen = SelectObject(d.hDC, GetStockObject(NULL_PEN));
  for (int i = 0; i < kLoadingFrames; ++i) {
    // With frame 2, dot 2 has age 0, dot 1 age 1 and dot 3 age 7, the palest.
    const int age = (frame - i + kLoadingFrames) % kLoadingFrames;  // 0: the newest
    const double fade = age / static_cast<double>(kLoadingFrames);
    auto mix = [fade](int c) { return static_cast<BYTE>(c + (235 - c) * fade); };
    GdiHandle brush{CreateSolidBrush(RGB(mix(GetRValue(colour)), mix(GetGValue(colour)), mix(GetBValue(colour))))};
    HGDIOBJ old = SelectObject(d.hDC, brush.get());
    // Dot 0 sits at the top and the rest follow clockwise.
    const double a = i * 2 * 3.14159265358979 / kLoadingFrames;
    const double x = cx + ring * std::sin(a), y = cy - ring * std::cos(a);
    Ellipse(d.hDC, static_cast<int>(x - dot), static_cast<int>(y - dot), static_cast<int>(x + dot + 1),
            static_cast<int>(y + dot + 1));
    // GDI does not delete a selected brush, so it is deselected before its handle leaves scope.
    SelectObject(d.hDC, old);
  }
  SelectObject(d.hDC, old_pen);
}

}  // namespace sk
