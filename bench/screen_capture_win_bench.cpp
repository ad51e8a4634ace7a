// Screen capture for the screen rows: copying the virtual screen (and the part of a 1920x1080
// rectangle that lies on it) through the one reused memory DC and DIB section, and one pixel, as a
// row polling every 10 ms does. Prints median and worst over 50 grabs; asserts nothing. Run it on a
// desktop of 1920x1080 or more to measure a full-HD grab (scripts/run-bench.sh does).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "playback/screen_win.h"
#include "timing.h"

namespace {

void measure(const char* what, sk::playback::ScreenCapture& capture, int x, int y, int w, int h) {
  std::vector<double> ms;
  int got_w = 0, got_h = 0;
  for (int i = 0; i < 50; ++i) {
    POINT origin;
    sk::image::PixelsView v;
    ms.push_back(bench::millis([&] { v = capture.grab(x, y, w, h, origin); }));
    got_w = v.width, got_h = v.height;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-28s %5dx%-5d median %7.3f ms, max %7.3f ms\n", what, got_w, got_h, ms[ms.size() / 2], ms.back());
}

}  // namespace

int main() {
  SetProcessDPIAware();
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  std::printf("screen capture (%s), virtual screen %dx%d at (%d,%d)\n", bench::kFlavour, vw, vh, vx, vy);
  sk::playback::ScreenCapture capture;
  measure("1920x1080 from the origin", capture, vx, vy, 1920, 1080);
  measure("whole virtual screen", capture, vx, vy, vw, vh);
  measure("400x300", capture, vx + 100, vy + 100, 400, 300);
  measure("one pixel", capture, vx + 10, vy + 10, 1, 1);
  std::fflush(stdout);
  return 0;
}
