#include "app/playback_win.h"

#include <commctrl.h>

#include <ctime>

#include "app/controls.h"
#include "app/main_window_win.h"
#include "input/enhanced_win.h"
#include "support/local_clock_win.h"
#include "support/wide_win.h"

namespace sk {

// One run with everything its input passes through: the gate, and the ledgers that release what it
// holds when it stops.
struct HangupRunner::Active {
  Active(EnhancedInput& component, const input::Clock& clock, input::Waiter& waiter)
      : sink(run.token()), normal(sink), enhanced(component), normal_held(normal), enhanced_held(enhanced),
        devices{normal_held, enhanced_held, clock, waiter} {}
  void stop() {
    run.stop();
    normal_held.stop();
    enhanced_held.stop();
  }
  playback::Run run;
  input::SystemSink sink;
  input::NormalBackend normal;
  input::EnhancedBackend enhanced;
  input::Ledger normal_held, enhanced_held;
  playback::Devices devices;
  std::unique_ptr<playback::ProgramHost> host;
  Worker worker;
};

// Every call comes from the run's thread and is carried out on the UI thread; effects of a run that
// has been stopped are dropped there.
class HangupRunner::Host final : public playback::ProgramHost {
 public:
  Host(MainWindow& shell, playback::Run& run) : shell_(shell), run_(run) {}

  std::string mouse_type_text() override { return read_text(IDC_MOUSE_TYPE); }
  std::string keyboard_type_text() override { return read_text(IDC_KEYBOARD_TYPE); }
  DateTime local_time() override { return local_now(); }
  void append_log(std::string_view text) override {
    ui([&] { shell_.log().append(text); });
  }
  void replace_log(std::string_view text) override {
    ui([&] { shell_.log().replace(text); });
  }
  int row_count() override {
    int n = 0;
    shell_.ui().call([&] { n = static_cast<int>(shell_.action_list().count()); });
    return n;
  }
  std::string row_text(int row) override {
    std::string s;
    shell_.ui().call([&] {
      if (row >= 0 && static_cast<size_t>(row) < shell_.action_list().count())
        s = shell_.action_list().row(static_cast<size_t>(row)).action;
    });
    return s;
  }
  void select_row(int row) override {
    ui([&] { shell_.action_list().select(row); });
  }
  int order() override {
    int i = -1;
    shell_.ui().call([&] { i = static_cast<int>(SendMessageW(shell_.control(IDC_ORDER), CB_GETCURSEL, 0, 0)); });
    return i;
  }
  std::string repeat_text() override { return read_text(IDC_REPEAT_COUNT); }
  void set_column_title(std::string_view title) override {
    ui([&] { shell_.action_list().set_column_title(1, title); });
  }
  // The plan controls arrive with the scheduler.
  playback::Plan plan() override { return playback::Plan::None; }
  void next_plan_script() override {}
  void stop_all() override {
    ui([&] { shell_.stop_all(); });
  }

 private:
  template <class F>
  void ui(F&& f) {
    shell_.ui().call([&] {
      if (run_.live()) f();
    });
  }
  std::string read_text(int id) {
    std::string s;
    shell_.ui().call([&] { s = shell_.control_text(id); });
    return s;
  }
  MainWindow& shell_;
  playback::Run& run_;
};

HangupRunner::HangupRunner(MainWindow& shell, EnhancedInput& component) : shell_(shell), component_(component) {}

HangupRunner::~HangupRunner() {
  stop();
  finish();
}

bool HangupRunner::start_programming_run(playback::texts::Origin origin) {
  auto handle = start_run(program_, [](Active& a) { playback::play_program(*a.host, a.devices, a.run); });
  shell_.log().append(playback::texts::program_start_line(origin, handle));
  return handle.has_value();
}

bool HangupRunner::start_generic_run() {
  auto handle = start_run(generic_, [](Active& a) { playback::play_generic(*a.host, a.devices, a.run); });
  shell_.log().append(playback::texts::generic_start_line(handle));
  return handle.has_value();
}

// Replaces the run in `slot` (stopping the old one) with a new one playing `body` on its own thread.
std::optional<uint64_t> HangupRunner::start_run(std::unique_ptr<Active>& slot, void (*body)(Active&)) {
  reap();
  if (slot) {
    slot->stop();
    stopped_.push_back(std::move(slot));
  }
  auto a = std::make_unique<Active>(component_, clock_, waiter_);
  a->host = std::make_unique<Host>(shell_, a->run);
  Active* raw = a.get();
  const bool ok = a->worker.start([raw, body] { body(*raw); });
  std::optional<uint64_t> handle;
  if (ok) handle = reinterpret_cast<uintptr_t>(a->worker.handle());
  slot = std::move(a);
  return handle;
}

void HangupRunner::stop() {
  for (auto* slot : {&program_, &generic_}) {
    if (!*slot) continue;
    (*slot)->stop();
    stopped_.push_back(std::move(*slot));
  }
}

void HangupRunner::reap() {
  stopped_.remove_if([](const std::unique_ptr<Active>& a) { return !a->worker.running(); });
}

void HangupRunner::finish() {
  for (auto& a : stopped_) a->worker.wait_serving_messages();
  stopped_.clear();
}

}  // namespace sk
