#pragma once
// What every runner sends input through, and how it waits. Portable: the Windows backends, the enhanced
// component and the precise wait implement these; tests use recording fakes and a fake clock.
#include <cstdint>
#include <stop_token>

namespace sk::input {

// Buttons: 1 left, 2 right, 3 middle (0 counts as left in the normal backend). Click kinds: 1 click,
// 2 double click, 3 press, 4 release. Key actions: 0 tap, 1 press, 2 release. Keys are virtual-key codes.
class Operations {
 public:
  virtual ~Operations() = default;
  virtual void click(int button, int kind) = 0;
  virtual void move_to(int x, int y) = 0;
  virtual void move_by(int dx, int dy) = 0;
  virtual void key(int code, int action) = 0;
  // Keys go down in order and come up in the same order; k3 and k4 are skipped when 0.
  virtual void combination(int k1, int k2, int k3 = 0, int k4 = 0) = 0;
  // k1 down, k2 down, k3 down, k1 up, k2 up, k3 up; k2 and k3 skipped when 0.
  virtual void key_chord(int k1, int k2, int k3) = 0;
  virtual void click_at(int x, int y, int type) = 0;
};

// Monotonic time in microseconds.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t now_us() const = 0;
};

// A deadline this far away is never reached: the wait lasts until its stop.
inline constexpr int64_t kNever = INT64_MAX;

// now + amount without wrapping into the past: a sum beyond the 64-bit range is kNever.
constexpr int64_t deadline_after(int64_t now_us, int64_t amount_us) {
  if (amount_us <= 0) return now_us;
  return now_us > kNever - amount_us ? kNever : now_us + amount_us;
}

// Waits until an absolute deadline of its clock, serving the calling thread's messages. Returns false at
// once when the stop token is set (before or during the wait); true when the deadline passed. kNever
// waits until the stop.
class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual bool wait_until(int64_t deadline_us, std::stop_token stop) = 0;
};

// Unit of a wait amount: 0 ms, 1 s, 2 min, 3 h. Amounts use 64-bit integers; the product is computed in
// floating point as the original does and converted with truncation.
int64_t wait_amount_us(int64_t amount, int unit);

}  // namespace sk::input
