// The recorder under load, in this process: its window and hooks as the program runs them, fed
// injected events from another thread. Prints the hook callbacks' time (entry to return), the rows
// formed against the events sent (lost or out of order), how long the recorder window takes to answer
// during the burst, and the process's CPU while recording with the pointer at rest and moving.
// Asserts nothing.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "ui/controls.h"
#include "input/system_win.h"
#include "record/recorder_win.h"
#include "record/texts.h"
#include "support/message_pump_win.h"
#include "support/wide_win.h"

namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void pump_for(DWORD ms) {
  sk::MessagePump pump;
  const ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() < end) pump.wait({}, static_cast<DWORD>(end - GetTickCount64()));
}

int64_t process_cpu_us() {
  FILETIME c, e, k, u;
  GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
  auto v = [](FILETIME f) { return (static_cast<int64_t>(f.dwHighDateTime) << 32 | f.dwLowDateTime) / 10; };
  return v(k) + v(u);
}

void key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}

}  // namespace

int main(int argc, char** argv) {
  const int events = argc > 1 ? std::atoi(argv[1]) : 10'000;
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"SkRecordBenchMain";
  RegisterClassW(&wc);
  HWND main = CreateWindowExW(0, wc.lpszClassName, L"main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                              wc.hInstance, nullptr);
  std::vector<sk::script::Row> rows;
  sk::record::open_recorder({main, [] {}, [] { return std::string("Home键"); }, [](HWND) { return true; },
                             [&](bool clear) {
                               if (clear) rows.clear();
                             },
                             [&](std::vector<sk::script::Row> r) { rows.insert(rows.end(), r.begin(), r.end()); }});
  HWND window = FindWindowW(nullptr, sk::widen(sk::record::texts::kCaption).c_str());
  if (!window) {
    std::printf("no recorder window\n");
    return 1;
  }
  // Keys only for the burst: each event is one row.
  HWND mouse = GetDlgItem(window, IDC_REC_MOUSE);
  SendMessageW(mouse, BM_CLICK, 0, 0);
  SendMessageW(GetDlgItem(window, IDC_REC_TOGGLE), BM_CLICK, 0, 0);
  pump_for(700);

  // The burst: F24 down and up, as fast as the system takes them, from another thread that also
  // times how long the window takes to answer a message meanwhile.
  std::vector<double> answer_ms;
  std::atomic<bool> done{false};
  const int64_t t0 = sk::input::qpc_now_us();
  std::thread sender([&] {
    for (int i = 0; i < events; ++i) {
      key(VK_F24, i % 2 == 1);
      if (i % 500 == 0) {
        const int64_t a = sk::input::qpc_now_us();
        DWORD_PTR r;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &r);
        answer_ms.push_back(static_cast<double>(sk::input::qpc_now_us() - a) / 1000.0);
      }
    }
    done = true;
  });
  const ULONGLONG until = GetTickCount64() + 120'000;
  sk::MessagePump pump;
  while ((!done || rows.size() < static_cast<size_t>(events)) && GetTickCount64() < until) pump.wait({}, 20);
  sender.join();
  const double burst_s = static_cast<double>(sk::input::qpc_now_us() - t0) / 1e6;

  size_t out_of_order = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].action.find(i % 2 == 0 ? ",1:" : ",2:") == std::string::npos) ++out_of_order;
  std::vector<double> cb;
  for (int64_t us : sk::record::hook_callback_times_us()) cb.push_back(static_cast<double>(us));
  std::printf("hook callback (entry to return), %zu calls: p50 %.1f us, p99 %.1f us, max %.1f us\n", cb.size(),
              percentile(cb, 0.5), percentile(cb, 0.99), percentile(cb, 1.0));
  std::printf("burst: %d events in %.2f s, %zu rows formed, %zu not in the order sent\n", events, burst_s, rows.size(),
              out_of_order);
  std::printf("recorder window answering during the burst: median %.2f ms, max %.2f ms\n", percentile(answer_ms, 0.5),
              percentile(answer_ms, 1.0));

  // The poller with the pointer at rest, then moving: the mouse option back on, a new recording.
  SendMessageW(GetDlgItem(window, IDC_REC_TOGGLE), BM_CLICK, 0, 0);
  pump_for(300);
  SendMessageW(mouse, BM_CLICK, 0, 0);
  SendMessageW(GetDlgItem(window, IDC_REC_TOGGLE), BM_CLICK, 0, 0);
  pump_for(700);
  int64_t c0 = process_cpu_us(), w0 = sk::input::qpc_now_us();
  pump_for(2000);
  std::printf("recording, pointer at rest: %.1f %% of one core\n",
              100.0 * static_cast<double>(process_cpu_us() - c0) / static_cast<double>(sk::input::qpc_now_us() - w0));
  c0 = process_cpu_us();
  w0 = sk::input::qpc_now_us();
  std::thread mover([] {
    for (int i = 0; i < 200; ++i) {
      SetCursorPos(300 + i % 100, 300 + i % 50);
      Sleep(10);
    }
  });
  pump_for(2000);
  mover.join();
  std::printf("recording, pointer moving (100 moves/s): %.1f %% of one core\n",
              100.0 * static_cast<double>(process_cpu_us() - c0) / static_cast<double>(sk::input::qpc_now_us() - w0));
  SendMessageW(GetDlgItem(window, IDC_REC_TOGGLE), BM_CLICK, 0, 0);
  pump_for(300);
  sk::record::close_recorder();
  DestroyWindow(main);
  return 0;
}
