#include "support/worker_win.h"

namespace sk {

struct Worker::Start {
  std::function<void()> body;
  KernelHandle ready{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

DWORD WINAPI Worker::entry(void* p) {
  std::function<void()> body;
  {
    auto* s = static_cast<Start*>(p);
    body = std::move(s->body);
    SetEvent(s->ready.get());  // s belongs to start(), which may return from here on
  }
  body();
  return 0;
}

bool Worker::start(std::function<void()> body) {
  wait_serving_messages();  // a previous thread of this worker must have ended
  Start s{std::move(body)};
  DWORD id = 0;
  thread_.reset(CreateThread(nullptr, 0, &Worker::entry, &s, 0, &id));
  if (!thread_) return false;
  WaitForSingleObject(s.ready.get(), INFINITE);
  return true;
}

bool Worker::running() const {
  return thread_ && WaitForSingleObject(thread_.get(), 0) == WAIT_TIMEOUT;
}

void Worker::wait_serving_messages() {
  while (running()) {
    HANDLE h = thread_.get();
    if (MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0) break;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
}

Worker::~Worker() { wait_serving_messages(); }

}  // namespace sk
