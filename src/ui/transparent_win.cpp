/*
 * Subclasses a control so that it paints itself over its parent's background. make_transparent
 * stores the kind, text format, colour, font and former window procedure as window properties and
 * installs transparent_proc; that procedure and paint read them back. Painting builds background,
 * glyph, outline and text in a memory bitmap, then copies it to the target in one step.
 * transparent_hot_item updates the pointer state that the next paint reads. WM_DESTROY undoes the
 * subclassing and frees the font.
 */
#include "ui/transparent_win.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <string>
#include <vector>

#include "support/handle_win.h"
#include "support/image.h"

namespace sk {
namespace {

constexpr wchar_t kType[] = L"VudarEvuvIrozoziType";
constexpr wchar_t kFormat[] = L"VudarEvuvIrozozi_DrawFormat";
constexpr wchar_t kColor[] = L"VudarEvuvIrozozi_TextColor";
constexpr wchar_t kFont[] = L"VudarEvuvIrozozi_hFont";
constexpr wchar_t kProc[] = L"VudarEvuvIrozoziProc";
constexpr wchar_t kHot[] = L"VudarEvuvIrozozi_HOTITEM";

// A property that was never set reads as null and so becomes 0; kHot relies on this until the
// first hot-item notification.
template <class T>
T prop(HWND w, const wchar_t* name) {
  return (T)(reinterpret_cast<UINT_PTR>(GetPropW(w, name)));
}
template <class T>
void set_prop(HWND w, const wchar_t* name, T value) {
  SetPropW(w, name, reinterpret_cast<HANDLE>((UINT_PTR)(value)));
}

// The glyph strip in a memory DC, made once and kept for the program's life.
struct GlyphStrip {
  GlyphStrip() {
    bitmap.reset(LoadImageW(GetModuleHandleW(nullptr), L"GLYPHS", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // Without the bitmap the DC stays empty, and paint leaves the glyph out but still draws the
    // caption.
    if (!bitmap) return;
    dc.reset(CreateCompatibleDC(nullptr));
    if (dc) SelectObject(dc.get(), bitmap.get());
  }
  GdiHandle bitmap;
  MemoryDc dc;  // declared last: it lets go of the bitmap before the bitmap is deleted
};
HDC glyph_dc() {
  static GlyphStrip strip;
  return strip.dc.get();
}

transparent::Kind kind_of(HWND w) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  std::string narrow_class;
  // The names compared later are plain ASCII, so a '?' in place of another character cannot cause
  // a false match.
  for (const wchar_t* c = cls; *c; ++c) narrow_class += *c < 0x80 ? static_cast<char>(*c) : '?';
  return transparent::kind_of(narrow_class, static_cast<uint32_t>(GetWindowLongW(w, GWL_STYLE)));
}

// The mean brightness of the ground already painted into `bitmap` (selected into `dc`) under `area`.
int ground_luma(HDC dc, HBITMAP bitmap, const RECT& area) {
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  image::Image ground{info.bmWidth, info.bmHeight, std::vector<uint32_t>(static_cast<size_t>(info.bmWidth) * info.bmHeight)};
  BITMAPINFO bi{};
  // The negative height asks for rows from the top down, so that the coordinates in area match the
  // rows of the image; 32 bits give one array element per pixel.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), info.bmWidth, -info.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // GetDIBits wants the bitmap out of the DC while it reads.
  const GdiHandle spare{CreateCompatibleBitmap(dc, 1, 1)};
  SelectObject(dc, spare.get());
  const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), ground.bgra.data(), &bi, DIB_RGB_COLORS);
  SelectObject(dc, bitmap);
  // An incomplete read counts as a white ground, which keeps dark text dark.
  if (rows != info.bmHeight) return 255;
  return image::mean_luma(ground, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

void paint(HWND w, HDC target) {
  RECT rc{};
  GetClientRect(w, &rc);
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  if (width <= 0 || height <= 0) return;
  const GdiHandle owned_bitmap{CreateCompatibleBitmap(target, width, height)};
  const MemoryDc owned_mem{CreateCompatibleDC(target)};
  if (!owned_bitmap || !owned_mem) return;
  const HDC mem = owned_mem.get();
  const auto bitmap = static_cast<HBITMAP>(owned_bitmap.get());
  HGDIOBJ old_bitmap = SelectObject(mem, bitmap);
  // What lies beneath: the parent paints its background into our picture.
  DrawThemeParentBackground(w, mem, &rc);

  const auto kind = static_cast<transparent::Kind>(prop<int>(w, kType));
  const bool button = kind == transparent::Kind::CheckBox || kind == transparent::Kind::Radio;
  const bool enabled = IsWindowEnabled(w) != FALSE;
  UINT format = prop<UINT>(w, kFormat);
  RECT text = rc;
  if (button) {
    const bool checked = SendMessageW(w, BM_GETCHECK, 0, 0) != BST_UNCHECKED;
    const transparent::Cell cell = transparent::glyph_cell(kind, checked, prop<int>(w, kHot) != 0, !enabled);
    // Centred in the height: a 21-pixel control puts the 13-pixel glyph at y 4.
    const int y = (height - transparent::kGlyphSize) / 2;
    if (HDC strip = glyph_dc()) {
      // Check-box cells are copied whole; in radio cells magenta marks the pixels where the
      // background stays visible.
      if (kind == transparent::Kind::CheckBox)
        BitBlt(mem, 0, y, transparent::kGlyphSize, transparent::kGlyphSize, strip, cell.x, cell.y, SRCCOPY);
      else
        TransparentBlt(mem, 0, y, transparent::kGlyphSize, transparent::kGlyphSize, strip, cell.x, cell.y,
                       transparent::kGlyphSize, transparent::kGlyphSize, RGB(255, 0, 255));
    }
    text.left = transparent::kButtonTextLeft;
    format = transparent::kButtonFormat;
  }
  const int length = GetWindowTextLengthW(w);
  if (length > 0) {
    std::wstring s(static_cast<size_t>(length) + 1, L'\0');
    // Cuts the terminator, and the excess if fewer characters were copied than announced.
    s.resize(static_cast<size_t>(GetWindowTextW(w, s.data(), length + 1)));
    SetBkMode(mem, TRANSPARENT);
    // The ground is measured before the text is drawn, so the caption's own pixels don't count.
    // The grey of a disabled control passes the same contrast test and may turn black or white.
    const COLORREF colour = transparent::readable_text_colour(
        enabled ? prop<COLORREF>(w, kColor) : GetSysColor(COLOR_GRAYTEXT), ground_luma(mem, bitmap, text));
    HGDIOBJ old_font = SelectObject(mem, prop<HFONT>(w, kFont));
    // The outline first, so the text reads on a dark picture as on a light one.
    SetTextColor(mem, transparent::halo_colour(colour));
    for (const POINT step : {POINT{-1, -1}, POINT{0, -1}, POINT{1, -1}, POINT{-1, 0}, POINT{1, 0}, POINT{-1, 1},
                             POINT{0, 1}, POINT{1, 1}}) {
      RECT at = text;
      OffsetRect(&at, step.x, step.y);
      DrawTextW(mem, s.c_str(), static_cast<int>(s.size()), &at, format | DT_NOPREFIX);
    }
    SetTextColor(mem, colour);
    DrawTextW(mem, s.c_str(), static_cast<int>(s.size()), &text, format | DT_NOPREFIX);
    SelectObject(mem, old_font);
  }
  BitBlt(target, 0, 0, width, height, mem, 0, 0, SRCCOPY);
  // The old bitmap goes back in so that ours is no longer selected when it is deleted.
  SelectObject(mem, old_bitmap);
}

// Messages after which a button draws itself at once, outside WM_PAINT: they run with drawing off,
// then the control is painted our way.
bool draws_itself(UINT msg) {
  switch (msg) {
    case BM_SETCHECK: case BM_SETSTATE: case BM_CLICK: case WM_SETTEXT: case WM_ENABLE: case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_KEYDOWN: case WM_KEYUP: case WM_SETFOCUS: case WM_KILLFOCUS:
    case WM_CAPTURECHANGED: case WM_MOUSELEAVE: case WM_UPDATEUISTATE:
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK transparent_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  const auto previous = prop<WNDPROC>(w, kProc);
  // Without a stored procedure there is nothing to forward to, so the default one answers.
  if (!previous) return DefWindowProcW(w, msg, wp, lp);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      paint(w, dc);
      EndPaint(w, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      paint(w, reinterpret_cast<HDC>(wp));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    // previous was read before the properties are removed, so it can still receive this message.
    // The font is deleted here because a control does not delete what WM_SETFONT gave it.
    case WM_DESTROY: {
      SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      DeleteObject(prop<HFONT>(w, kFont));
      for (const wchar_t* p : {kType, kFormat, kColor, kFont, kProc, kHot}) RemovePropW(w, p);
      return CallWindowProcW(previous, w, msg, wp, lp);
    }
    default:
      break;
  }
  // Hidden controls skip the redraw switching, because WM_SETREDRAW with TRUE would make them
  // visible.
  if (!draws_itself(msg) || !IsWindowVisible(w)) return CallWindowProcW(previous, w, msg, wp, lp);
  CallWindowProcW(previous, w, WM_SETREDRAW, FALSE, 0);
  const LRESULT r = CallWindowProcW(previous, w, msg, wp, lp);
  // A click handler may have destroyed the window during the call.
  if (IsWindow(w)) {
    CallWindowProcW(previous, w, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_UPDATENOW);
  }
  return r;
}

}  // namespace

bool make_transparent(HWND w, const transparent::Options& options) {
  if (!IsWindow(w)) return false;
  const transparent::Kind kind = kind_of(w);
  if (!transparent::treated(kind)) return false;
  set_prop(w, kType, static_cast<int>(kind));
  set_prop(w, kFormat, transparent::draw_format(options));
  // The font, at the window's DPI; a control treated again keeps one font.
  const transparent::Font f = transparent::font_of(options);
  const WindowDc screen = borrow_dc(w);
  const int dpi = screen ? GetDeviceCaps(screen.get().dc, LOGPIXELSY) : 96;
  // A negative height asks for the character height without internal leading: 12 at 120 dpi gives
  // -15.
  HFONT font = CreateFontW(-MulDiv(f.height, dpi, 96), 0, 0, 0, f.weight, f.italic, f.underline, FALSE,
                           GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                           DEFAULT_PITCH, L"宋体");
  SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Deleted only after WM_SETFONT has given the control the new font, so the control is not left
  // holding a deleted one.
  if (HFONT old = prop<HFONT>(w, kFont)) DeleteObject(old);
  set_prop(w, kFont, font);
  set_prop(w, kColor, options.text_color);
  // Subclassing a second time would store transparent_proc as its own predecessor, and a forwarded
  // message would call itself without end.
  if (!GetPropW(w, kProc)) {
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&transparent_proc)));
    set_prop(w, kProc, previous);
  }
  // Clipping is turned off in the control and its parent so that the parent also paints the area
  // under the control.
  SetWindowLongW(w, GWL_STYLE, GetWindowLongW(w, GWL_STYLE) & ~WS_CLIPSIBLINGS);
  SetWindowLongW(w, GWL_EXSTYLE, GetWindowLongW(w, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
  HWND parent = GetParent(w);
  SetWindowLongW(parent, GWL_STYLE, GetWindowLongW(parent, GWL_STYLE) & ~WS_CLIPCHILDREN);
  RECT r{};
  GetWindowRect(w, &r);
  // From screen to parent client coordinates, which InvalidateRect expects; the 2 maps both
  // corners of the rectangle.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  InvalidateRect(parent, &r, TRUE);
  InvalidateRect(w, nullptr, TRUE);
  return true;
}

bool transparent_hot_item(const NMHDR& n) {
  // The property test limits this to controls treated here; for other senders the caller gets
  // false and can handle the notification itself.
  if (n.code != BCN_HOTITEMCHANGE || !GetPropW(n.hwndFrom, kProc)) return false;
  const auto& hot = reinterpret_cast<const NMBCHOTITEM&>(n);
  set_prop(n.hwndFrom, kHot, (hot.dwFlags & HICF_ENTERING) ? 1 : 0);
  InvalidateRect(n.hwndFrom, nullptr, FALSE);
  return true;
}

}  // namespace sk
