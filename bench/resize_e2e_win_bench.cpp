// A new window size on the real exe: how long the main window's handling of it takes (SetWindowPos from
// another process returns once the window has handled the size change) and the worst time the window
// takes to answer a message over the next second, while the picture is scaled exactly for the new size.
// Each size is new to the picture cache. Prints figures; asserts nothing.
//
//   resize_e2e_win_bench [sizes = 7]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "answer_probe.h"
#include "driver.h"

using namespace e2e;

int main(int argc, char** argv) {
  const int sizes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  ProgramDir dir;
  App app = App::start(dir);
  const HWND main = app.main_window();
  Sleep(1000);  // the first picture scaled and cached
  AnswerProbe probe(main);
  RECT frame{};
  GetWindowRect(main, &frame);
  std::vector<double> handled, worst;
  for (int i = 1; i <= sizes; ++i) {
    probe.take_worst();
    const long long t0 = qpc_us();
    SetWindowPos(main, nullptr, 0, 0, frame.right - frame.left + 16 * i, frame.bottom - frame.top + 12 * i,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    handled.push_back(static_cast<double>(qpc_us() - t0) / 1000.0);
    Sleep(1000);
    worst.push_back(probe.take_worst());
    std::printf("size %d: handled in %.1f ms, worst answer over the next second %.1f ms\n", i, handled.back(),
                worst.back());
  }
  std::sort(handled.begin(), handled.end());
  std::sort(worst.begin(), worst.end());
  std::printf("%d new sizes: handled in %.1f ms (median, max %.1f); worst answer %.1f ms (median, max %.1f)\n", sizes,
              handled[handled.size() / 2], handled.back(), worst[worst.size() / 2], worst.back());
  app.close();
  app.wait_exit(15000ms);
  return 0;
}
