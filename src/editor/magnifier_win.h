#pragma once
// The magnifier the editor dialogs pick a screen point with: held down on its picture box, a canvas
// over the dialog shows the screen around the pointer, enlarged, and each frame reports the point
// and the colour there.
#include <windows.h>

#include <functional>

#include "support/handle_win.h"
#include "tools/pointer_tools.h"
#include "tools/window_picker_win.h"

namespace sk::editor {

class Magnifier {
 public:
  // The frame's point (its texts) and the screen's colour there (COLORREF order).
  using Sampled = std::function<void(const tools::MagnifierFrame&, COLORREF)>;

  // `box`: the picture box pressed; `canvas`: a hidden static of the dialog, shown while magnifying;
  // `timer`: the dialog's timer ID the frames come with (its WM_TIMER goes to on_timer()).
  void attach(HWND dialog, HWND box, HWND canvas, UINT_PTR timer, Sampled sampled);
  // True when the timer was the magnifier's.
  bool on_timer(UINT_PTR timer);
  // The dialog is closing: the capture, the timer and the device contexts go.
  void cancel();

 private:
  void start();
  void keep_going();
  void frame();
  void stop();

  HWND dialog_ = nullptr, canvas_ = nullptr;
  UINT_PTR timer_ = 0;
  Sampled sampled_;
  tools::DragBox box_;
  bool magnifying_ = false;
  bool ticking_ = false;
  WindowDc canvas_dc_;
  WindowDc screen_dc_;
};

}  // namespace sk::editor
