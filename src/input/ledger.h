#pragma once
// The ledger of held input: sits in front of a run's Operations, notes every key and button the run
// presses and has not released, and releases them when the run stops, so a stopped run never leaves
// input held down. After stop() nothing more of the run goes through.
#include <mutex>
#include <vector>

#include "input/input.h"

namespace sk::input {

struct Held {
  enum Kind { Key, Button } kind;
  int code;  // virtual-key code or button number, exactly as the run passed it
  bool operator==(const Held&) const = default;
};

class Ledger final : public Operations {
 public:
  explicit Ledger(Operations& out) : out_(out) {}

  void click(int button, int kind) override;
  void move_to(int x, int y) override;
  void move_by(int dx, int dy) override;
  void key(int code, int action) override;
  void combination(int k1, int k2, int k3 = 0, int k4 = 0) override;
  void key_chord(int k1, int k2, int k3) override;
  void click_at(int x, int y, int type) override;

  // Sends a release for everything held, the latest press first, and forgets it.
  void release_all();
  // release_all(), then lets nothing more through. Any thread; request the run's stop token first so
  // an operation in the middle of a pause (a double click) ends at once instead of being waited for.
  void stop();
  std::vector<Held> held() const;

 private:
  void note(Held h);
  void forget(Held h);
  void release_locked();

  Operations& out_;
  // Recursive: a key tap serves window messages, and a handler run from there may stop this run.
  mutable std::recursive_mutex mutex_;
  std::vector<Held> held_;
  bool stopped_ = false;
};

}  // namespace sk::input
