#include "editor/magnifier_win.h"

#include <optional>

namespace sk::editor {

using namespace sk::tools;

void Magnifier::attach(HWND dialog, HWND box, HWND canvas, UINT_PTR timer, Sampled sampled) {
  dialog_ = dialog;
  canvas_ = canvas;
  timer_ = timer;
  sampled_ = std::move(sampled);
  box_.attach(box, Glyph::Magnifier,
              {.pressed = [this] { start(); },
               .moved = [this] { keep_going(); },
               .released = [this](Point) { stop(); },
               .interrupted = [this] { stop(); }});
}

bool Magnifier::on_timer(UINT_PTR timer) {
  if (timer != timer_) return false;
  frame();
  return true;
}

void Magnifier::cancel() {
  box_.cancel();
  stop();
}

void Magnifier::start() {
  magnifying_ = true;
  // Over the dialog's other controls, blank, painted before the first frame.
  SetWindowPos(canvas_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  InvalidateRect(canvas_, nullptr, TRUE);
  UpdateWindow(canvas_);
  canvas_dc_ = borrow_dc(canvas_);
  screen_dc_ = borrow_dc(nullptr);
}

// The frames come while the pointer moves; the timer is started once, not pushed back by every
// move (a steady stream of moves would otherwise never let it fire).
void Magnifier::keep_going() {
  if (!magnifying_ || ticking_) return;
  ticking_ = SetTimer(dialog_, timer_, kMagnifierTickMs, nullptr) != 0;
}

void Magnifier::frame() {
  if (!magnifying_ || !canvas_dc_ || !screen_dc_) return;
  POINT p{};
  GetCursorPos(&p);
  RECT on_screen{}, client{};
  GetWindowRect(canvas_, &on_screen);
  GetClientRect(canvas_, &client);
  const std::optional<MagnifierFrame> f =
      magnifier_frame(Point{p.x, p.y}, WindowRect::from({on_screen.left, on_screen.top, on_screen.right, on_screen.bottom}),
                      client.right, client.bottom, kMagnifierZoom);
  if (!f) return;  // over the canvas itself: the picture and the boxes hold still
  const HDC dc = canvas_dc_.get().dc, screen = screen_dc_.get().dc;
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, f->destination.left, f->destination.top, f->destination.width, f->destination.height, screen,
             f->source.left, f->source.top, f->source.width, f->source.height, SRCCOPY);
  GdiHandle pen(CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
  const HGDIOBJ old = SelectObject(dc, pen.get());
  for (const Line& l : {f->across, f->down}) {
    MoveToEx(dc, l.from.x, l.from.y, nullptr);
    LineTo(dc, l.to.x, l.to.y);
  }
  SelectObject(dc, old);
  sampled_(*f, GetPixel(screen, p.x, p.y));
}

void Magnifier::stop() {
  KillTimer(dialog_, timer_);
  ticking_ = false;
  magnifying_ = false;
  canvas_dc_.reset();
  screen_dc_.reset();
  if (canvas_) ShowWindow(canvas_, SW_HIDE);
}

}  // namespace sk::editor
