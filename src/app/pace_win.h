#pragma once
// The programming page's "回放速度", "随机化" and "超时停止回放" controls: filled from sl.ini at start, written back
// on every change, and kept for the playback thread, which reads them before every row.
#include <windows.h>

#include <mutex>

#include "playback/pace.h"
#include "ui/window_win.h"

namespace sk {

class PaceControls {
 public:
  explicit PaceControls(ui::Window& window) : window_(window) {}

  void load();  // the items and the stored values; at start
  bool on_command(int id, int code);
  playback::Pace pace() const;  // any thread; the seed is not part of it (read at each run's start)

 private:
  void take();  // the controls' present values into pace_

  ui::Window& window_;
  mutable std::mutex lock_;
  playback::Pace pace_;
};

}  // namespace sk
