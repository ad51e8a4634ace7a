/*
 * Sets the shared router's types before returning it, so a later call redirects earlier
 * references.
 */
#include "input/ui_input_win.h"

#include "input/enhanced_win.h"

namespace sk {

UiInput::UiInput(EnhancedInput& component) : enhanced_(component) {}

input::Operations& UiInput::with(int mouse_type, int keyboard_type) {
  router_.set_types(mouse_type, keyboard_type);
  return router_;
}

}  // namespace sk
