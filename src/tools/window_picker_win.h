#pragma once
// The window picker and the drag gesture under it. A picture box shows a glyph (drawn here with GDI);
// pressing the left button on it captures the mouse, blanks the picture and turns the pointer into
// the crosshair until the button is released, wherever on the screen that happens. The picker turns
// the release into the handle of the window there; the mouse-move dialog's magnifier uses the same
// gesture to sample the screen while the button is held.
#include <windows.h>

#include <functional>

#include "tools/geometry.h"

namespace sk::tools {

enum class Glyph { Crosshair, Magnifier };

// Draws a glyph centred in `r` (the picture boxes, and the crosshair pointer).
void draw_glyph(HDC dc, const RECT& r, Glyph glyph);
// The crosshair pointer, made once and kept for the program's life.
HCURSOR crosshair_cursor();

class DragBox {
 public:
  struct Events {
    std::function<void()> pressed;          // after the picture went blank, before the capture
    std::function<void()> moved;            // a mouse move while the button is held
    std::function<void(Point)> released;    // the screen position of the release
    std::function<void()> interrupted;      // the capture was taken away before the release
  };

  DragBox() = default;
  ~DragBox();
  DragBox(const DragBox&) = delete;
  DragBox& operator=(const DragBox&) = delete;

  // `box` is a static control with SS_NOTIFY; it is subclassed until it is destroyed.
  void attach(HWND box, Glyph glyph, Events events);
  bool dragging() const { return dragging_; }
  // Ends a drag without a release event (the owner is closing): the capture goes, the picture and
  // the pointer come back.
  void cancel();

 private:
  static LRESULT CALLBACK subclass_proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT on_message(UINT msg, WPARAM wp, LPARAM lp);
  void press();
  void release(LPARAM lp);
  void end_drag();
  void paint();

  HWND box_ = nullptr;
  Glyph glyph_ = Glyph::Crosshair;
  Events events_;
  bool dragging_ = false;
};

// A picture box showing the crosshair and the edit box its picks are written into (the handle in
// decimal). Setting the box's text is what reports a pick: its owner hears of it through EN_CHANGE.
class WindowPicker {
 public:
  void attach(HWND picture, HWND handle_box);
  bool picking() const { return box_.dragging(); }
  void cancel() { box_.cancel(); }

 private:
  DragBox box_;
  HWND handle_box_ = nullptr;
};

}  // namespace sk::tools
