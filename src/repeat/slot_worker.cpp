#include "repeat/slot_worker.h"

#include "input/keys.h"
#include "repeat/rules.h"
#include "support/text.h"

namespace sk::repeat {

void press_slot(SlotHost& host, input::BackendRouter& router, playback::Run& run, const input::Clock& clock,
                input::Waiter& waiter) {
  const std::stop_token token = run.token();
  playback::GatedOperations out(run, router);
  while (!token.stop_requested()) {
    const SlotReading slot = host.read();
    const auto wait_s = slot_wait_s(slot.interval);
    if (!wait_s) {  // a negative interval: the slot idles, watching for an edit
      if (!waiter.wait_until(input::deadline_after(clock.now_us(), 200'000), token)) return;
      continue;
    }
    router.set_types(0, text_to_int(slot.keyboard_type));
    out.key(keys::code_of(slot.key), 0);
    // From now, saturated: an endless interval waits until the stop instead of wrapping the clock.
    if (!waiter.wait_until(input::deadline_after(clock.now_us(), input::wait_amount_us(*wait_s, 1)), token)) return;
  }
}

}  // namespace sk::repeat
