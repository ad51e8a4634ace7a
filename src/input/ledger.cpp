#include "input/ledger.h"

#include <algorithm>

namespace sk::input {

// A press is noted before it is sent and forgotten only when the call is certain to have released it in
// both backends: a release the ledger sends for a key that is already up does no harm, a missed one
// leaves the key stuck.

void Ledger::note(Held h) {
  if (std::find(held_.begin(), held_.end(), h) == held_.end()) held_.push_back(h);
}

void Ledger::forget(Held h) { std::erase(held_, h); }

void Ledger::click(int button, int kind) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  if (kind == 3) note({Held::Button, button});
  out_.click(button, kind);
  if (kind == 1 || kind == 2 || kind == 4) forget({Held::Button, button});
}

void Ledger::move_to(int x, int y) {
  std::lock_guard lock(mutex_);
  if (!stopped_) out_.move_to(x, y);
}

void Ledger::move_by(int dx, int dy) {
  std::lock_guard lock(mutex_);
  if (!stopped_) out_.move_by(dx, dy);
}

void Ledger::key(int code, int action) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  if (action == 1) note({Held::Key, code});
  out_.key(code, action);
  if (action == 0 || action == 2) forget({Held::Key, code});
}

// Both backends release the first two keys of a combination; the others only in the normal one.
void Ledger::combination(int k1, int k2, int k3, int k4) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  out_.combination(k1, k2, k3, k4);
  forget({Held::Key, k1});
  forget({Held::Key, k2});
}

void Ledger::key_chord(int k1, int k2, int k3) {
  std::lock_guard lock(mutex_);
  if (!stopped_) out_.key_chord(k1, k2, k3);
}

void Ledger::click_at(int x, int y, int type) {
  std::lock_guard lock(mutex_);
  if (!stopped_) out_.click_at(x, y, type);
}

void Ledger::release_locked() {
  // Take the list first: a release is sent through out_, never back through the ledger.
  std::vector<Held> held = std::move(held_);
  held_.clear();
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    if (it->kind == Held::Key) out_.key(it->code, 2);
    else out_.click(it->code, 4);
  }
}

void Ledger::release_all() {
  std::lock_guard lock(mutex_);
  release_locked();
}

void Ledger::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  release_locked();
}

std::vector<Held> Ledger::held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

}  // namespace sk::input
