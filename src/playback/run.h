#pragma once
// One run of a playback body: its stop token, and the gate its input passes through, so that a stop
// that has returned guarantees no further input of the run. Shared by the UI thread (which stops it
// and asks whether it is live) and the worker (which plays it).
#include <mutex>
#include <stop_token>

#include "input/input.h"

namespace sk::playback {

class Run {
 public:
  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  std::stop_token token() const noexcept { return source_.get_token(); }
  // False from the moment stop() begins. The Windows host tests it on the UI thread before applying
  // any UI effect of the run; stop all runs there too, so the two never interleave.
  bool live() const noexcept { return !source_.stop_requested(); }

  // Ends the run from any thread, its own included. On return every wait of the run has been woken,
  // no input operation of the run is in progress and none will start. It waits for an operation in
  // flight to return (microseconds: a pause inside one, such as a double click's, wakes on the
  // token), never for the run's thread. Calling it again does nothing.
  void stop();

  // Runs op while the run is live, holding the gate; false (op not run) once stopped.
  template <class Op>
  bool pass(Op&& op) {
    std::lock_guard lock(gate_);
    if (!live()) return false;
    op();
    return true;
  }

 private:
  std::stop_source source_;
  // Recursive: a stop may come from the run's own thread, even from inside an operation (a key tap
  // serves the thread's messages).
  std::recursive_mutex gate_;
};

// Operations that reach `inner` only while the run is live (Run::pass).
class GatedOperations final : public input::Operations {
 public:
  GatedOperations(Run& run, input::Operations& inner) : run_(run), inner_(inner) {}
  void click(int button, int kind) override;
  void move_to(int x, int y) override;
  void move_by(int dx, int dy) override;
  void key(int code, int action) override;
  void combination(int k1, int k2, int k3 = 0, int k4 = 0) override;
  void key_chord(int k1, int k2, int k3) override;
  void click_at(int x, int y, int type) override;

 private:
  Run& run_;
  input::Operations& inner_;
};

}  // namespace sk::playback
