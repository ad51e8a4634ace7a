/*
 * Turns clicks, moves and key strokes into low-level events or component calls. BackendRouter
 * looks up a backend through pick for each call and forwards the arguments unchanged.
 * NormalBackend spells out press and release events on its sink, while EnhancedBackend looks
 * clicks up in a table of component methods. The two do not accept the same codes: button 0 and
 * kind 0 click in the first and do nothing in the second.
 */
#include "input/backends.h"

#include <algorithm>
#include <limits>

namespace sk::input {

int offset_coordinate(int base, int delta) {
  // Summed in 64 bits because an int sum could overflow: 2147483647 plus 1 is held at 2147483647.
  const int64_t sum = int64_t{base} + delta;
  return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---- normal backend ----

namespace {

struct ButtonFlags {
  unsigned down;
  unsigned up;
};

// Button 0 counts as the left button.
bool button_flags(int button, ButtonFlags& out) {
  switch (button) {
    case 0:
    case 1: out = {kLeftDown, kLeftUp}; return true;
    case 2: out = {kRightDown, kRightUp}; return true;
    case 3: out = {kMiddleDown, kMiddleUp}; return true;
    default: return false;
  }
}

}  // namespace

void NormalBackend::click(int button, int kind) {
  ButtonFlags f;
  if (!button_flags(button, f)) return;
  switch (kind) {
    case 0:
    case 1:
      sink_.mouse(f.down);
      sink_.mouse(f.up);
      break;
    case 2:
      sink_.mouse(f.down);
      sink_.mouse(f.up);
      // A stopped run ends here with the first press already released, so no button stays down.
      if (!sink_.pause_ms(sink_.double_click_ms())) return;
      sink_.mouse(f.down);
      sink_.mouse(f.up);
      break;
    case 3: sink_.mouse(f.down); break;
    case 4: sink_.mouse(f.up); break;
    default: break;
  }
}

void NormalBackend::move_to(int x, int y) { sink_.set_cursor(x, y); }

void NormalBackend::move_by(int dx, int dy) {
  const Point p = sink_.cursor();
  sink_.set_cursor(offset_coordinate(p.x, dx), offset_coordinate(p.y, dy));
}

void NormalBackend::key(int code, int action) {
  switch (action) {
    case 1: sink_.key(code, false); break;
    case 2: sink_.key(code, true); break;
    // Action 0 and any unknown action press and release; pending messages are processed while the
    // key is down.
    default:
      sink_.key(code, false);
      sink_.pump();
      sink_.key(code, true);
      break;
  }
}

// Holds all keys together before releasing them, first pressed first released.
void NormalBackend::down_then_up(const int* keys, int count) {
  for (int i = 0; i < count; ++i) sink_.key(keys[i], false);
  for (int i = 0; i < count; ++i) sink_.key(keys[i], true);
}

// The first two keys are sent even when 0; the optional ones are skipped when 0 and the rest close
// up, so 17, 16, 0, 65 sends three keys.
void NormalBackend::combination(int k1, int k2, int k3, int k4) {
  int keys[4] = {k1, k2};
  int n = 2;
  if (k3 != 0) keys[n++] = k3;
  if (k4 != 0) keys[n++] = k4;
  down_then_up(keys, n);
}

void NormalBackend::key_chord(int k1, int k2, int k3) {
  int keys[3] = {k1};
  int n = 1;
  if (k2 != 0) keys[n++] = k2;
  if (k3 != 0) keys[n++] = k3;
  down_then_up(keys, n);
}

// Types 1 and 3 double the click, and 2 and 3 use the right button; any other type is a single
// left click. The cursor is set first because button events carry no position.
void NormalBackend::click_at(int x, int y, int type) {
  sink_.set_cursor(x, y);
  ButtonFlags f{kLeftDown, kLeftUp};
  int clicks = 1;
  switch (type) {
    case 1: clicks = 2; break;
    case 2: f = {kRightDown, kRightUp}; break;
    case 3: f = {kRightDown, kRightUp}; clicks = 2; break;
    default: break;
  }
  for (int i = 0; i < clicks; ++i) {
    sink_.mouse(f.down);
    sink_.mouse(f.up);
  }
}

// ---- enhanced backend ----

namespace {

using Method = void (EnhancedMethods::*)();

struct Calls {
  Method method;
  int times;
};

// Rows: buttons 1..3; columns: kinds 1..4. Right and middle double clicks are two clicks, no pause.
constexpr Calls kClickTable[3][4] = {
    {{&EnhancedMethods::LeftClick, 1}, {&EnhancedMethods::LeftDoubleClick, 1},
     {&EnhancedMethods::LeftDown, 1}, {&EnhancedMethods::LeftUp, 1}},
    {{&EnhancedMethods::RightClick, 1}, {&EnhancedMethods::RightClick, 2},
     {&EnhancedMethods::RightDown, 1}, {&EnhancedMethods::RightUp, 1}},
    {{&EnhancedMethods::MiddleClick, 1}, {&EnhancedMethods::MiddleClick, 2},
     {&EnhancedMethods::MiddleDown, 1}, {&EnhancedMethods::MiddleUp, 1}},
};

}  // namespace

void EnhancedBackend::click(int button, int kind) {
  // The range check guards the table indices. Button 2 with kind 2 reads row 1, column 1 and calls
  // RightClick twice.
  if (button < 1 || button > 3 || kind < 1 || kind > 4) return;
  const Calls& c = kClickTable[button - 1][kind - 1];
  for (int i = 0; i < c.times; ++i) (component_.*c.method)();
}

void EnhancedBackend::move_to(int x, int y) { component_.MoveTo(x, y); }

void EnhancedBackend::move_by(int dx, int dy) { component_.MoveR(dx, dy); }

void EnhancedBackend::key(int code, int action) {
  switch (action) {
    case 0: component_.KeyPress(code); break;
    case 1: component_.KeyDown(code); break;
    case 2: component_.KeyUp(code); break;
    default: break;
  }
}

void EnhancedBackend::combination(int k1, int k2, int, int) {
  component_.KeyDown(k1);
  component_.KeyPress(k2);
  component_.KeyUp(k1);
}

void EnhancedBackend::key_chord(int, int, int) {}

void EnhancedBackend::click_at(int, int, int) {}

// ---- routing ----

Operations* BackendRouter::pick(int type) const {
  if (type == kNormalType) return &normal_;
  if (type == kEnhancedType) return &enhanced_;
  return nullptr;
}

// The type is read on each call, so changing it between a press and its release sends the release
// elsewhere.
void BackendRouter::click(int button, int kind) {
  if (Operations* b = pick(mouse_type_)) b->click(button, kind);
}
void BackendRouter::move_to(int x, int y) {
  if (Operations* b = pick(mouse_type_)) b->move_to(x, y);
}
void BackendRouter::move_by(int dx, int dy) {
  if (Operations* b = pick(mouse_type_)) b->move_by(dx, dy);
}
void BackendRouter::click_at(int x, int y, int type) {
  if (Operations* b = pick(mouse_type_)) b->click_at(x, y, type);
}
void BackendRouter::key(int code, int action) {
  if (Operations* b = pick(keyboard_type_)) b->key(code, action);
}
void BackendRouter::combination(int k1, int k2, int k3, int k4) {
  if (Operations* b = pick(keyboard_type_)) b->combination(k1, k2, k3, k4);
}
// Keyboard type 2 ends in the enhanced backend's empty key_chord, so a chord needs type 1 to send
// anything.
void BackendRouter::key_chord(int k1, int k2, int k3) {
  if (Operations* b = pick(keyboard_type_)) b->key_chord(k1, k2, k3);
}

}  // namespace sk::input
