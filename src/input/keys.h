#pragma once
// The key table: virtual-key codes and the names the user sees ("A键", "回车键", ...). Every place that
// shows a key or looks one up by name goes through it. Pure functions, safe from any thread.
#include <span>
#include <string>
#include <string_view>

namespace sk::keys {

struct Entry {
  int code;
  std::string_view name;  // UTF-8
};

// The named codes, one entry each, in table order.
std::span<const Entry> table();

// Display name of the code; "" for a code without one.
std::string name_of(int code);

// Code of a display name or of one of the extra spellings ("break键", "capsLock键", "~"). Only the
// ASCII letters compare without case; everything else (blanks, digits, Chinese) must match exactly.
// An unknown name gives 0.
int code_of(std::string_view name);

}  // namespace sk::keys
