#pragma once
#include <windows.h>

#include <string>

#include "app/status_log.h"
#include "support/ui_call_win.h"

namespace sk {

// The `debug` edit box. Every operation runs on the UI thread; a worker's call waits until it is done.
class EditStatusLog final : public StatusLog {
 public:
  EditStatusLog(HWND edit, const UiDispatcher& ui);
  void append(std::string_view text) override;
  void replace(std::string_view text) override;
  std::string text() const;

 private:
  HWND edit_;
  const UiDispatcher& ui_;
};

}  // namespace sk
