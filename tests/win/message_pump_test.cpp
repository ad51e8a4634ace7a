// Waits that serve the UI thread's messages: a quit met inside one is kept for the loop after it, a
// wait for a thread is bounded, and a thread that calls into the waiting thread is served meanwhile.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "support/handle_win.h"
#include "support/message_pump_win.h"
#include "support/ui_call_win.h"
#include "support/worker_win.h"

namespace {

// The quit is posted again when the pump ends, and only then: the loop inside the wait keeps
// serving (a message posted after the quit still arrives), and the thread's own loop still ends.
TEST(MessagePump, KeepsAQuitForTheLoopAfterIt) {
  sk::UiDispatcher ui;
  int ran = 0;
  {
    sk::MessagePump pump;
    PostQuitMessage(7);
    ui.defer([&] { ++ran; });
    const ULONGLONG end = GetTickCount64() + 2000;
    while (ran == 0 && GetTickCount64() < end) pump.wait({}, 50);
    EXPECT_TRUE(pump.quit_seen());
    EXPECT_EQ(ran, 1) << "the wait stopped serving after the quit";
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "posted again too early";
  }
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 7u);
}

TEST(Worker, WaitIsBoundedAndServesTheThreadsCalls) {
  sk::UiDispatcher ui;
  sk::KernelHandle release{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::atomic<bool> called{false};
  sk::Worker worker;
  ASSERT_TRUE(worker.start([&] {
    ui.call([&] { called = true; });  // a synchronous call into the waiting thread
    WaitForSingleObject(release.get(), 10000);
  }));
  EXPECT_FALSE(worker.start([] {})) << "a second thread on a running worker";
  const ULONGLONG t0 = GetTickCount64();
  EXPECT_FALSE(worker.wait_serving_messages(200));
  const ULONGLONG took = GetTickCount64() - t0;
  EXPECT_GE(took, 150u);
  EXPECT_LT(took, 2000u);
  EXPECT_TRUE(called) << "the worker's call was not served during the wait";
  SetEvent(release.get());
  EXPECT_TRUE(worker.wait_serving_messages(5000));
  EXPECT_FALSE(worker.running());
}

}  // namespace
