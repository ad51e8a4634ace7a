#pragma once
// The two input backends as portable logic. The normal backend turns each operation into the exact
// sequence of low-level events it stands for and hands them to a RawSink (keybd_event, mouse_event and
// SetCursorPos on Windows, a recording fake in tests). The enhanced backend maps each operation onto the
// methods of the enhanced component. BackendRouter picks the backend by the mouse and keyboard types.
#include <cstdint>

#include "input/input.h"

namespace sk::input {

// mouse_event flags of the button events.
inline constexpr unsigned kLeftDown = 0x0002;
inline constexpr unsigned kLeftUp = 0x0004;
inline constexpr unsigned kRightDown = 0x0008;
inline constexpr unsigned kRightUp = 0x0010;
inline constexpr unsigned kMiddleDown = 0x0020;
inline constexpr unsigned kMiddleUp = 0x0040;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// The low-level events of the normal backend.
class RawSink {
 public:
  virtual ~RawSink() = default;
  virtual void mouse(unsigned flags) = 0;    // one button event at the pointer, no movement
  virtual void key(int code, bool up) = 0;   // one key event by virtual key, scan code 0, not extended
  virtual void set_cursor(int x, int y) = 0;
  virtual Point cursor() = 0;
  virtual int double_click_ms() = 0;         // the system double-click time
  // Pauses for ms milliseconds; false when the run was stopped meanwhile (the sequence then ends).
  virtual bool pause_ms(int ms) = 0;
  virtual void pump() = 0;                   // processes the calling thread's pending window messages
};

class NormalBackend final : public Operations {
 public:
  explicit NormalBackend(RawSink& sink) : sink_(sink) {}
  void click(int button, int kind) override;
  void move_to(int x, int y) override;
  void move_by(int dx, int dy) override;
  void key(int code, int action) override;
  void combination(int k1, int k2, int k3 = 0, int k4 = 0) override;
  void key_chord(int k1, int k2, int k3) override;
  void click_at(int x, int y, int type) override;

 private:
  void down_then_up(const int* keys, int count);
  RawSink& sink_;
};

// The methods of the enhanced component that the enhanced backend calls, named as the component
// names them. Results are not used.
class EnhancedMethods {
 public:
  virtual ~EnhancedMethods() = default;
  virtual void KeyPress(int vk) = 0;
  virtual void KeyDown(int vk) = 0;
  virtual void KeyUp(int vk) = 0;
  virtual void LeftClick() = 0;
  virtual void RightClick() = 0;
  virtual void MiddleClick() = 0;
  virtual void LeftDoubleClick() = 0;
  virtual void LeftDown() = 0;
  virtual void LeftUp() = 0;
  virtual void RightDown() = 0;
  virtual void RightUp() = 0;
  virtual void MiddleDown() = 0;
  virtual void MiddleUp() = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void MoveR(int dx, int dy) = 0;
};

// The enhanced backend offers no key chord and no click at: those send nothing here. Its combination
// takes two keys (KeyDown first, KeyPress second, KeyUp first); a third and fourth key are ignored.
class EnhancedBackend final : public Operations {
 public:
  explicit EnhancedBackend(EnhancedMethods& component) : component_(component) {}
  void click(int button, int kind) override;
  void move_to(int x, int y) override;
  void move_by(int dx, int dy) override;
  void key(int code, int action) override;
  void combination(int k1, int k2, int k3 = 0, int k4 = 0) override;
  void key_chord(int k1, int k2, int k3) override;
  void click_at(int x, int y, int type) override;

 private:
  EnhancedMethods& component_;
};

// Backend types: 1 normal, 2 enhanced; any other value sends nothing.
inline constexpr int kNormalType = 1;
inline constexpr int kEnhancedType = 2;

// Pointer operations (click, move to, move by, click at) go to the backend of the mouse type, key
// operations (key, combination, key chord) to the backend of the keyboard type.
class BackendRouter final : public Operations {
 public:
  BackendRouter(Operations& normal, Operations& enhanced, int mouse_type = 0, int keyboard_type = 0)
      : normal_(normal), enhanced_(enhanced), mouse_type_(mouse_type), keyboard_type_(keyboard_type) {}
  void set_types(int mouse_type, int keyboard_type) {
    mouse_type_ = mouse_type;
    keyboard_type_ = keyboard_type;
  }
  int mouse_type() const { return mouse_type_; }
  int keyboard_type() const { return keyboard_type_; }

  void click(int button, int kind) override;
  void move_to(int x, int y) override;
  void move_by(int dx, int dy) override;
  void key(int code, int action) override;
  void combination(int k1, int k2, int k3 = 0, int k4 = 0) override;
  void key_chord(int k1, int k2, int k3) override;
  void click_at(int x, int y, int type) override;

 private:
  Operations* pick(int type) const;
  Operations& normal_;
  Operations& enhanced_;
  int mouse_type_;
  int keyboard_type_;
};

// A screen position plus an offset, held to the int range (SetCursorPos clamps to the screen anyway).
int offset_coordinate(int base, int delta);

}  // namespace sk::input
