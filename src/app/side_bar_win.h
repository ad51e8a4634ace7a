#pragma once
// The side bar of owner-drawn page buttons: which page each shows, and how each is drawn (the page
// shown is filled dark, a runner's button carries a green light while its runner runs).
#include <windows.h>

#include <functional>

#include "support/handle_win.h"

namespace sk {

class SideBar {
 public:
  // Page a side-bar button shows; -1 for any other control.
  static int page_of(int control_id);
  // Ids of every side-bar button.
  static void for_each_button(const std::function<void(int id)>& fn);

  void set_font(HFONT base);  // the bold face of the window's font
  // running(id): whether the runner of that button runs.
  void draw(const DRAWITEMSTRUCT& d, int current_page, HFONT window_font, bool running) const;

 private:
  GdiHandle bold_;
};

}  // namespace sk
