// The status log and the UI-thread call: lines from a worker and from the UI thread each keep their
// order, nothing is lost, and the log is not cut at the edit box's default size.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ui/status_log_win.h"
#include "support/ui_call_win.h"

namespace {

struct LogFixture : ::testing::Test {
  void SetUp() override {
    host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 200, 100,
                           host, nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit);
  }
  void TearDown() override { DestroyWindow(host); }
  static void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2)
      out.push_back(text.substr(start, p - start));
    return out;
  }
  HWND host = nullptr, edit = nullptr;
  sk::UiDispatcher ui;
};

TEST_F(LogFixture, WorkerAndUiLinesKeepTheirOrder) {
  sk::EditStatusLog log(edit, ui);
  constexpr int kLines = 400;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < kLines; ++i) log.append("[挂机]W_" + std::to_string(i) + "\r\n");
    done = true;
  });
  int ui_count = 0;
  while (!done) {
    if (ui_count < kLines) log.append("[任务]U_" + std::to_string(ui_count++) + "\r\n");
    pump();
  }
  worker.join();
  while (ui_count < kLines) log.append("[任务]U_" + std::to_string(ui_count++) + "\r\n");

  int next_w = 0, next_u = 0;
  for (const std::string& l : lines(log.text())) {
    if (l.rfind("[挂机]W_", 0) == 0) EXPECT_EQ(l, "[挂机]W_" + std::to_string(next_w++));
    else if (l.rfind("[任务]U_", 0) == 0) EXPECT_EQ(l, "[任务]U_" + std::to_string(next_u++));
    else ADD_FAILURE() << "torn or foreign line: " << l;
  }
  EXPECT_EQ(next_w, kLines);
  EXPECT_EQ(next_u, kLines);
}

TEST_F(LogFixture, ReplaceFromWorkerLeavesExactlyItsText) {
  sk::EditStatusLog log(edit, ui);
  log.append("\r\n霜岭挂机订阅版8.97 同步 0\r\n");
  std::atomic<bool> done{false};
  std::thread worker([&] {
    log.replace("[任务]停止_挂机：全部停止\r\n");
    done = true;
  });
  while (!done) pump();
  worker.join();
  EXPECT_EQ(log.text(), "[任务]停止_挂机：全部停止\r\n");
}

// A run's lines wait in the queue; a line the UI thread writes meanwhile comes after them, not before,
// and the lines of a run stopped before they were drawn never appear.
TEST_F(LogFixture, UiLinesWaitBehindARunsPendingLinesAndAStoppedRunsLinesAreDropped) {
  sk::EditStatusLog log(edit, ui);
  auto run = std::make_shared<sk::LogOwner>();
  std::thread worker([&] {
    log.replace_for(run, "[挂机]编程_正序循环： 1\r\n");
    log.append_for(run, "[挂机]编程_读取：成功\r\n");
  });
  worker.join();
  log.append("[连按]定时器_启动：\r\n");
  EXPECT_EQ(log.text(), "[挂机]编程_正序循环： 1\r\n[挂机]编程_读取：成功\r\n[连按]定时器_启动：\r\n");

  auto stopped = std::make_shared<sk::LogOwner>();
  std::thread late([&] { log.append_for(stopped, "[挂机]编程_读取：成功\r\n"); });
  late.join();
  stopped->stopped = true;
  log.append("[连按]定时器_停止：\r\n");
  EXPECT_EQ(log.text(), "[挂机]编程_正序循环： 1\r\n[挂机]编程_读取：成功\r\n[连按]定时器_启动：\r\n[连按]定时器_停止：\r\n");
}

TEST_F(LogFixture, LongLogIsNotCut) {
  sk::EditStatusLog log(edit, ui);
  std::string line(99, 'x');
  line += "\r\n";
  for (int i = 0; i < 1000; ++i) log.append(line);  // 101,000 characters, past the 32K default
  EXPECT_EQ(log.text().size(), 101000u);
}

}  // namespace

// Deferred work from a worker runs on the UI thread, in order, only after the messages already
// posted there, and never while the worker waits for it.
TEST(UiDispatcher, DeferredWorkRunsInOrderAfterPostedMessages) {
  sk::UiDispatcher ui;
  const DWORD ui_thread = GetCurrentThreadId();
  std::vector<int> ran;
  std::atomic<bool> all_on_ui{true};
  std::thread worker([&] {
    for (int i = 1; i <= 3; ++i)
      ui.defer([&, i] {
        all_on_ui = all_on_ui && GetCurrentThreadId() == ui_thread;
        ran.push_back(i);
      });
  });
  worker.join();  // returned without the UI thread serving anything
  EXPECT_TRUE(ran.empty());
  PostThreadMessageW(ui_thread, WM_APP + 7, 0, 0);
  bool posted_seen_first = false;
  const DWORD until = GetTickCount() + 2000;
  while (ran.size() < 3 && GetTickCount() < until) {
    MSG m;
    if (!GetMessageW(&m, nullptr, 0, 0)) break;
    if (m.message == WM_APP + 7) posted_seen_first = ran.empty();
    DispatchMessageW(&m);
  }
  EXPECT_TRUE(posted_seen_first);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(all_on_ui);
}
