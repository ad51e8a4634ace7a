#include "app/playback_win.h"

#include <commctrl.h>

#include <ctime>
#include <mutex>
#include <optional>

#include "ui/controls.h"
#include "editor/action_list_win.h"
#include "input/enhanced_win.h"
#include "playback/screen_win.h"
#include "playback/windows_win.h"
#include "support/local_clock_win.h"
#include "support/wide_win.h"
#include "ui/status_log_win.h"

namespace sk {

// What a run shows in the action list, gathered on its thread and applied on the UI thread in
// batches, so the run never waits for the window; only the latest selection and column title count.
// Its log lines go through the status log's queue, in order with everyone else's. Nothing is applied
// once the run is stopped.
struct HangupRunner::Display {
  std::mutex lock;
  bool stopped = false;  // set on the UI thread by the stop; read there by the flushes
  bool list_posted = false;
  std::optional<int> select;
  std::optional<std::string> title;
};

// One run with everything its input passes through: the gate, and the ledgers that release what it
// holds when it stops.
struct HangupRunner::Active {
  Active(EnhancedInput& component, const input::Clock& clock, input::Waiter& waiter,
         const std::filesystem::path& pictures)
      : sink(run.token()), normal(sink), enhanced(component), normal_held(normal), enhanced_held(enhanced),
        screen(pictures), devices{normal_held, enhanced_held, clock, waiter, &windows, &screen} {}
  void stop() {
    run.stop();
    log_owner->stopped = true;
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
  playback::SystemWindows windows;
  playback::SystemScreen screen;
  playback::Devices devices;
  std::shared_ptr<Display> display = std::make_shared<Display>();
  std::shared_ptr<LogOwner> log_owner = std::make_shared<LogOwner>();
  std::unique_ptr<playback::ProgramHost> host;
  playback::Start start;  // where a programming run begins
  std::unique_ptr<ReadyWorker> worker;
};

// The run's thread reads the rows and the order from state the UI thread keeps for it, and hands
// what it shows to the Display; the rest (types, repeat count, stop all) is read or done on the UI
// thread, once a pass at most.
class HangupRunner::Host final : public playback::ProgramHost {
 public:
  // Made on the UI thread as the run starts: the types the run reads first are read here, so the
  // first row never waits for a UI thread still busy with the start (its log line, its redraws).
  Host(const HangupShell& shell, const Controls& controls, playback::Run& run, std::shared_ptr<Display> display,
       std::shared_ptr<LogOwner> owner)
      : shell_(shell), window_(shell.window), controls_(controls), run_(run), display_(std::move(display)),
        owner_(std::move(owner)), mouse_first_(window_.input_type_text(IDC_MOUSE_TYPE)),
        keyboard_first_(window_.input_type_text(IDC_KEYBOARD_TYPE)),
        seed_(static_cast<uint32_t>(window_.settings().number(settings::Key::JitterSeed))) {}

  std::string mouse_type_text() override { return first_or_read(mouse_first_, IDC_MOUSE_TYPE); }
  std::string keyboard_type_text() override { return first_or_read(keyboard_first_, IDC_KEYBOARD_TYPE); }
  DateTime local_time() override { return local_now(); }
  void append_log(std::string_view text) override { window_.log().append_for(owner_, text); }
  void replace_log(std::string_view text) override { window_.log().replace_for(owner_, text); }
  int row_count() override { return static_cast<int>(shell_.rows.count()); }
  std::string row_text(int row) override {
    return row < 0 ? std::string() : shell_.rows.action(static_cast<size_t>(row));
  }
  void select_row(int row) override {
    show(&Display::list_posted, &flush_list, [&](Display& d) { d.select = row; });
  }
  int order() override { return controls_.order(); }
  playback::Pace pace() override {
    playback::Pace p = controls_.pace();
    p.seed = seed_;
    return p;
  }
  std::string repeat_text() override { return read_text(IDC_REPEAT_COUNT); }
  void set_column_title(std::string_view title) override {
    show(&Display::list_posted, &flush_list, [&](Display& d) { d.title = std::string(title); });
  }
  playback::Plan plan() override {
    playback::Plan p = playback::Plan::None;
    window_.ui().call([&] { p = shell_.plan(); });
    return p;
  }
  void next_plan_script() override {
    window_.ui().call([&] {
      if (run_.live()) shell_.next_plan_script();
    });
  }
  void stop_all() override {
    window_.ui().call([&] {
      if (run_.live()) controls_.stop_all();
    });
  }

 private:
  using Flush = void (*)(ActionList&, Display&);
  template <class F>
  void show(bool Display::*posted, Flush flush, F&& edit) {
    std::lock_guard lock(display_->lock);
    edit(*display_);
    if ((*display_).*posted) return;
    (*display_).*posted = true;
    // Drawn at most every 100 ms, with the log: see the status log's redraws.
    window_.ui().defer([&rows = shell_.rows, display = display_, flush] { flush(rows, *display); }, 100);
  }
  static void flush_list(ActionList& rows, Display& d) {
    std::optional<std::string> title;
    std::optional<int> select;
    {
      std::lock_guard lock(d.lock);
      d.list_posted = false;
      if (d.stopped) return;
      select.swap(d.select);
      title.swap(d.title);
    }
    if (title) rows.set_column_title(1, *title);
    if (select) rows.select(*select);
  }
  std::string read_text(int id) {
    std::string s;
    window_.ui().call([&] { s = window_.control_text(id); });
    return s;
  }
  std::string first_or_read(std::optional<std::string>& first, int id) {
    if (!first) {
      std::string s;
      window_.ui().call([&] { s = window_.input_type_text(id); });
      return s;
    }
    std::string s = std::move(*first);
    first.reset();
    return s;
  }
  const HangupShell& shell_;
  ui::Window& window_;
  const Controls& controls_;
  playback::Run& run_;
  std::shared_ptr<Display> display_;
  std::shared_ptr<LogOwner> owner_;
  std::optional<std::string> mouse_first_, keyboard_first_;
  uint32_t seed_;  // [config] jitter_seed as the run began
};

HangupRunner::HangupRunner(const HangupShell& shell, Controls controls, EnhancedInput& component)
    : shell_(shell), window_(shell.window), controls_(std::move(controls)), component_(component) {}

HangupRunner::~HangupRunner() {
  stop();
  finish(2000);
}

bool HangupRunner::start_programming_run(playback::texts::Origin origin, playback::Start start) {
  return start_run(
      program_, [](Active& a) { playback::play_program(*a.host, a.devices, a.run, a.start); }, std::move(start),
      [origin](std::optional<uint64_t> handle) { return playback::texts::program_start_line(origin, handle); });
}

bool HangupRunner::start_generic_run() {
  return start_run(
      generic_, [](Active& a) { playback::play_generic(*a.host, a.devices, a.run); }, {},
      [](std::optional<uint64_t> handle) { return playback::texts::generic_start_line(handle); });
}

// Replaces the run in `slot` (stopping the old one) with a new one playing `body` on a thread made
// ahead of time, and logs its start line. The body begins once that line is queued, so the run's own
// lines come after it; the line is queued, not drawn, so the first row does not wait for the box.
bool HangupRunner::start_run(std::unique_ptr<Active>& slot, void (*body)(Active&), playback::Start start,
                             const std::function<std::string(std::optional<uint64_t>)>& line) {
  if (window_.exiting()) return false;
  reap();
  if (slot) {
    slot->stop();
    stopped_.push_back(std::move(slot));
  }
  auto a = std::make_unique<Active>(component_, clock_, waiter_, shell_.pictures);
  a->start = std::move(start);
  a->host = std::make_unique<Host>(shell_, controls_, a->run, a->display, a->log_owner);
  Active* raw = a.get();
  a->worker = spare_ && spare_->ready() ? std::move(spare_) : std::make_unique<ReadyWorker>(&input::prepare_thread_for_input);
  std::optional<uint64_t> handle;
  if (a->worker->ready()) handle = reinterpret_cast<uintptr_t>(a->worker->handle());
  window_.log().append_later(line(handle));
  const bool ok = handle && a->worker->run([raw, body] { body(*raw); });
  slot = std::move(a);
  prepare_spare();
  return ok;
}

void HangupRunner::prepare_spare() {
  if (spare_asked_ || (spare_ && spare_->ready())) return;
  spare_asked_ = true;
  window_.ui().defer(
      [this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired()) return;  // the runner is gone (the exit's last waits still serve messages)
        spare_asked_ = false;
        if (!window_.exiting() && !(spare_ && spare_->ready()))
          spare_ = std::make_unique<ReadyWorker>(&input::prepare_thread_for_input);
      });
}

void HangupRunner::stop() {
  for (auto* slot : {&program_, &generic_}) {
    if (!*slot) continue;
    (*slot)->stop();
    stopped_.push_back(std::move(*slot));
  }
}

void HangupRunner::stop_program() {
  if (!program_) return;
  program_->stop();
  stopped_.push_back(std::move(program_));
}

void HangupRunner::reap() {
  stopped_.remove_if([](const std::unique_ptr<Active>& a) { return !a->worker->running(); });
}

bool HangupRunner::finish(DWORD timeout_ms) {
  // Taken out of the list first: a handler served meanwhile may start or stop a run.
  std::list<std::unique_ptr<Active>> waiting;
  waiting.swap(stopped_);
  if (spare_) {
    spare_.reset();  // its parked thread ends at once
  }
  const bool all = wait_each(waiting, timeout_ms, [](auto& a) -> ReadyWorker& { return *a->worker; });
  stopped_.splice(stopped_.end(), waiting);
  reap();
  return all;
}

}  // namespace sk
