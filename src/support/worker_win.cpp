#include "support/worker_win.h"

#include "support/message_pump_win.h"

namespace sk {

// Shared by start() and the new thread, so neither outlives what the other still reads.
struct Worker::Start {
  std::function<void()> body;
  KernelHandle ready{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

DWORD WINAPI Worker::entry(void* p) {
  std::shared_ptr<Start> s(*static_cast<std::shared_ptr<Start>*>(p));
  delete static_cast<std::shared_ptr<Start>*>(p);
  std::function<void()> body = std::move(s->body);
  SetEvent(s->ready.get());
  s.reset();
  body();
  return 0;
}

bool Worker::start(std::function<void()> body) {
  if (running()) return false;
  auto s = std::make_shared<Start>();
  if (!s->ready) return false;
  s->body = std::move(body);
  auto* arg = new std::shared_ptr<Start>(s);
  DWORD id = 0;
  thread_.reset(CreateThread(nullptr, 0, &Worker::entry, arg, 0, &id));
  if (!thread_) {
    delete arg;
    return false;
  }
  // The thread's first act; bounded all the same, as every wait of the UI thread is.
  WaitForSingleObject(s->ready.get(), 5000);
  return true;
}

bool Worker::running() const {
  return thread_ && WaitForSingleObject(thread_.get(), 0) == WAIT_TIMEOUT;
}

bool Worker::wait_serving_messages(DWORD timeout_ms) {
  if (!running()) return true;
  MessagePump pump;
  const HANDLE h = thread_.get();
  const ULONGLONG end = ms_now() + timeout_ms;
  while (running()) {
    const ULONGLONG now = ms_now();
    if (now >= end) return false;
    pump.wait({&h, 1}, static_cast<DWORD>(end - now));
  }
  return true;
}

struct ReadyWorker::Slot {
  KernelHandle go{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::function<void()> body;  // empty when the parked thread is to end unused
  bool handed = false;
};

ReadyWorker::ReadyWorker(std::function<void()> prepare) : slot_(std::make_shared<Slot>()) {
  if (!slot_->go) return;
  worker_.start([slot = slot_, prepare = std::move(prepare)] {
    if (prepare) prepare();
    // Parked until the body comes; the bound only guards against an owner that is gone.
    while (WaitForSingleObject(slot->go.get(), 60'000) == WAIT_TIMEOUT) {
    }
    if (slot->body) slot->body();
  });
}

ReadyWorker::~ReadyWorker() {
  if (!slot_->handed) SetEvent(slot_->go.get());  // ends the parked thread
}

bool ReadyWorker::ready() const { return !slot_->handed && worker_.running(); }

bool ReadyWorker::run(std::function<void()> body) {
  if (!ready()) return false;
  slot_->handed = true;
  slot_->body = std::move(body);
  SetEvent(slot_->go.get());
  return true;
}

Worker::~Worker() {
  // Owners stop their threads before they go; this bound only keeps a fault from hanging the exit.
  wait_serving_messages(2000);
}

}  // namespace sk
