#pragma once
#include "input/backends.h"
#include "input/system_win.h"

namespace sk {

class EnhancedInput;

// Every input of the UI thread's ticks goes through here, to the backend the type selects.
class UiInput {
 public:
  explicit UiInput(EnhancedInput& component);
  // Operations for one tick with these types (mouse for clicks, keyboard for keys).
  input::Operations& with(int mouse_type, int keyboard_type);

 private:
  input::SystemSink sink_;
  input::NormalBackend normal_{sink_};
  input::EnhancedBackend enhanced_;
  input::BackendRouter router_{normal_, enhanced_};
};

}  // namespace sk
