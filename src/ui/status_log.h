#pragma once
// The status log as the rest of the program sees it; callable from any thread.
#include <string_view>

namespace sk {

class StatusLog {
 public:
  virtual ~StatusLog() = default;
  virtual void append(std::string_view text) = 0;   // at the end, caret moved there and scrolled into view
  virtual void replace(std::string_view text) = 0;  // the whole content becomes text
};

}  // namespace sk
