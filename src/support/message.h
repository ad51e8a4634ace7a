#pragma once
// A message box a rule asks for: text, title and icon; the window layer shows it task-modal.
#include <string>

namespace sk {

enum class MessageIcon { None, Information, Warning };

struct Message {
  std::string text;
  std::string title;
  MessageIcon icon = MessageIcon::None;
  bool operator==(const Message&) const = default;
};

}  // namespace sk
