#include "playback/run.h"

namespace sk::playback {

void Run::stop() {
  // The request comes first: it wakes every wait, a pause inside an operation included, through the
  // token's callbacks. Taking the gate then waits out an operation that passed the liveness test
  // before the request; a later one finds the run stopped.
  source_.request_stop();
  std::lock_guard lock(gate_);
}

void GatedOperations::click(int button, int kind) {
  run_.pass([&] { inner_.click(button, kind); });
}
void GatedOperations::move_to(int x, int y) {
  run_.pass([&] { inner_.move_to(x, y); });
}
void GatedOperations::move_by(int dx, int dy) {
  run_.pass([&] { inner_.move_by(dx, dy); });
}
void GatedOperations::key(int code, int action) {
  run_.pass([&] { inner_.key(code, action); });
}
void GatedOperations::combination(int k1, int k2, int k3, int k4) {
  run_.pass([&] { inner_.combination(k1, k2, k3, k4); });
}
void GatedOperations::key_chord(int k1, int k2, int k3) {
  run_.pass([&] { inner_.key_chord(k1, k2, k3); });
}
void GatedOperations::click_at(int x, int y, int type) {
  run_.pass([&] { inner_.click_at(x, y, type); });
}

}  // namespace sk::playback
