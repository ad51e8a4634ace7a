#include "app/playback_win.h"

#include <commctrl.h>

#include <ctime>
#include <mutex>
#include <optional>

#include "app/controls.h"
#include "app/main_window_win.h"
#include "input/enhanced_win.h"
#include "support/local_clock_win.h"
#include "support/wide_win.h"

namespace sk {

// What a run shows, gathered on its thread and applied on the UI thread in batches, so the run never
// waits for the window (under Wine one visible status-log append costs about 17 ms, longer than the
// delays a script asks for). Log text keeps its order and a replace drops what came before it; only
// the latest selection and column title count. Nothing is applied once the run is stopped.
struct HangupRunner::Display {
  std::mutex lock;
  bool stopped = false;  // set on the UI thread by the stop; read there by the flushes
  bool log_posted = false, list_posted = false;
  std::optional<std::string> replace;
  std::string append;
  std::optional<int> select;
  std::optional<std::string> title;
};

// One run with everything its input passes through: the gate, and the ledgers that release what it
// holds when it stops.
struct HangupRunner::Active {
  Active(EnhancedInput& component, const input::Clock& clock, input::Waiter& waiter)
      : sink(run.token()), normal(sink), enhanced(component), normal_held(normal), enhanced_held(enhanced),
        devices{normal_held, enhanced_held, clock, waiter} {}
  void stop() {
    run.stop();
    {
      std::lock_guard lock(display->lock);
      display->stopped = true;
    }
    normal_held.stop();
    enhanced_held.stop();
  }
  playback::Run run;
  input::SystemSink sink;
  input::NormalBackend normal;
  input::EnhancedBackend enhanced;
  input::Ledger normal_held, enhanced_held;
  playback::Devices devices;
  std::shared_ptr<Display> display = std::make_shared<Display>();
  std::unique_ptr<playback::ProgramHost> host;
  Worker worker;
};

// The run's thread reads the rows and the order from state the UI thread keeps for it, and hands
// what it shows to the Display; the rest (types, repeat count, stop all) is read or done on the UI
// thread, once a pass at most.
class HangupRunner::Host final : public playback::ProgramHost {
 public:
  Host(MainWindow& shell, playback::Run& run, std::shared_ptr<Display> display)
      : shell_(shell), run_(run), display_(std::move(display)) {}

  std::string mouse_type_text() override { return read_text(IDC_MOUSE_TYPE); }
  std::string keyboard_type_text() override { return read_text(IDC_KEYBOARD_TYPE); }
  DateTime local_time() override { return local_now(); }
  void append_log(std::string_view text) override {
    show(&Display::log_posted, &flush_log, [&](Display& d) { d.append += text; });
  }
  void replace_log(std::string_view text) override {
    show(&Display::log_posted, &flush_log, [&](Display& d) {
      d.replace = std::string(text);
      d.append.clear();
    });
  }
  int row_count() override { return static_cast<int>(shell_.action_list().count()); }
  std::string row_text(int row) override {
    return row < 0 ? std::string() : shell_.action_list().action(static_cast<size_t>(row));
  }
  void select_row(int row) override {
    show(&Display::list_posted, &flush_list, [&](Display& d) { d.select = row; });
  }
  int order() override { return shell_.order(); }
  std::string repeat_text() override { return read_text(IDC_REPEAT_COUNT); }
  void set_column_title(std::string_view title) override {
    show(&Display::list_posted, &flush_list, [&](Display& d) { d.title = std::string(title); });
  }
  // The plan controls arrive with the scheduler.
  playback::Plan plan() override { return playback::Plan::None; }
  void next_plan_script() override {}
  void stop_all() override {
    shell_.ui().call([&] {
      if (run_.live()) shell_.stop_all();
    });
  }

 private:
  using Flush = void (*)(MainWindow&, Display&);
  template <class F>
  void show(bool Display::*posted, Flush flush, F&& edit) {
    std::lock_guard lock(display_->lock);
    edit(*display_);
    if ((*display_).*posted) return;
    (*display_).*posted = true;
    shell_.ui().defer([&shell = shell_, display = display_, flush] { flush(shell, *display); });
  }
  static void flush_log(MainWindow& shell, Display& d) {
    std::optional<std::string> replace;
    std::string append;
    {
      std::lock_guard lock(d.lock);
      d.log_posted = false;
      if (d.stopped) return;
      replace.swap(d.replace);
      append.swap(d.append);
    }
    if (replace) shell.log().replace(*replace + append);
    else if (!append.empty()) shell.log().append(append);
  }
  static void flush_list(MainWindow& shell, Display& d) {
    std::optional<std::string> title;
    std::optional<int> select;
    {
      std::lock_guard lock(d.lock);
      d.list_posted = false;
      if (d.stopped) return;
      select.swap(d.select);
      title.swap(d.title);
    }
    if (title) shell.action_list().set_column_title(1, *title);
    if (select) shell.action_list().select(*select);
  }
  std::string read_text(int id) {
    std::string s;
    shell_.ui().call([&] { s = shell_.control_text(id); });
    return s;
  }
  MainWindow& shell_;
  playback::Run& run_;
  std::shared_ptr<Display> display_;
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
  a->host = std::make_unique<Host>(shell_, a->run, a->display);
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
