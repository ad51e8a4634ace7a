/*
 * Stands in for three interfaces at different levels of input handling, so the code under test
 * runs without moving the real pointer or pressing real keys. Each recorder appends its calls to a
 * public vector in arrival order, and a test compares that vector or clears it between steps.
 * RecordingSink also answers queries: its public fields hold the replies, and a position that was
 * set is what a later cursor query returns. Nothing here locks, so a recorder shared between
 * threads needs protection from outside.
 */
#pragma once
// Recording fakes of the input layer's seams: every event becomes one short line, so a test states a
// whole sequence as a list.
#include <string>
#include <vector>

#include "input/backends.h"
#include "input/input.h"

namespace sk::input::test {

// The whole value is compared, so flags that equal none of the six constants come out in decimal
// and an unexpected event still shows in the list.
inline std::string mouse_name(unsigned flags) {
  switch (flags) {
    case kLeftDown: return "LD";
    case kLeftUp: return "LU";
    case kRightDown: return "RD";
    case kRightUp: return "RU";
    case kMiddleDown: return "MD";
    case kMiddleUp: return "MU";
    default: return "mouse " + std::to_string(flags);
  }
}

struct RecordingSink final : RawSink {
  std::vector<std::string> events;
  Point position{5, 5};
  int double_click = 437;
  // Returned by pause_ms, which does not really wait; the "pause" line is recorded whichever value
  // a test sets here.
  bool pause_result = true;

  void mouse(unsigned flags) override { events.push_back(mouse_name(flags)); }
  void key(int code, bool up) override { events.push_back(std::to_string(code) + (up ? " up" : " down")); }
  void set_cursor(int x, int y) override {
    position = {x, y};
    events.push_back("at " + std::to_string(x) + "," + std::to_string(y));
  }
  // The two queries, this one and double_click_ms, leave no line in events, so an expected
  // sequence need not mention them.
  Point cursor() override { return position; }
  int double_click_ms() override { return double_click; }
  bool pause_ms(int ms) override {
    events.push_back("pause " + std::to_string(ms));
    return pause_result;
  }
  void pump() override { events.push_back("pump"); }
};

struct RecordingComponent final : EnhancedMethods {
  std::vector<std::string> calls;
  void add(std::string s) { calls.push_back(std::move(s)); }
  void KeyPress(int vk) override { add("KeyPress " + std::to_string(vk)); }
  void KeyDown(int vk) override { add("KeyDown " + std::to_string(vk)); }
  void KeyUp(int vk) override { add("KeyUp " + std::to_string(vk)); }
  void LeftClick() override { add("LeftClick"); }
  void RightClick() override { add("RightClick"); }
  void MiddleClick() override { add("MiddleClick"); }
  void LeftDoubleClick() override { add("LeftDoubleClick"); }
  void LeftDown() override { add("LeftDown"); }
  void LeftUp() override { add("LeftUp"); }
  void RightDown() override { add("RightDown"); }
  void RightUp() override { add("RightUp"); }
  void MiddleDown() override { add("MiddleDown"); }
  void MiddleUp() override { add("MiddleUp"); }
  void MoveTo(int x, int y) override { add("MoveTo " + std::to_string(x) + "," + std::to_string(y)); }
  void MoveR(int dx, int dy) override { add("MoveR " + std::to_string(dx) + "," + std::to_string(dy)); }
};

// Records operations as "name args" prefixed with its own label.
struct RecordingOperations final : Operations {
  explicit RecordingOperations(std::string label = "") : label(std::move(label)) {}
  std::string label;
  std::vector<std::string> ops;
  // The label is joined on without a separator: label "a:" and key(17, 2) give "a:key 17 2", which
  // lets a test tell two recorders apart.
  void add(const std::string& op, std::initializer_list<int> args) {
    std::string s = label + op;
    for (int a : args) s += " " + std::to_string(a);
    ops.push_back(s);
  }
  void click(int button, int kind) override { add("click", {button, kind}); }
  void move_to(int x, int y) override { add("move_to", {x, y}); }
  void move_by(int dx, int dy) override { add("move_by", {dx, dy}); }
  void key(int code, int action) override { add("key", {code, action}); }
  void combination(int k1, int k2, int k3, int k4) override { add("combination", {k1, k2, k3, k4}); }
  void key_chord(int k1, int k2, int k3) override { add("key_chord", {k1, k2, k3}); }
  void click_at(int x, int y, int type) override { add("click_at", {x, y, type}); }
};

}  // namespace sk::input::test
