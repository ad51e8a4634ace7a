#pragma once
#include <windows.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "ui/status_log.h"
#include "support/ui_call_win.h"

namespace sk {

// Who wrote a queued line: once it is stopped, its lines still waiting are dropped, so nothing of a
// stopped run reaches the log.
struct LogOwner {
  std::atomic<bool> stopped{false};
};

// The `debug` edit box. Every line goes through one queue, so lines appear in the order they were
// written whoever wrote them: the UI thread's own line waits behind a run's lines still pending. The
// box is touched only on the UI thread; a worker never waits for it (under Wine one visible append
// costs about 17 ms, longer than the delays a script asks for). A queue is applied in one go: the
// last replace and the appends after it.
class EditStatusLog final : public StatusLog {
 public:
  EditStatusLog(HWND edit, const UiDispatcher& ui);
  void append(std::string_view text) override { put(nullptr, false, text); }
  void replace(std::string_view text) override { put(nullptr, true, text); }
  // Queued even on the UI thread with nothing pending: for a line that must not hold up what comes
  // next (a run's start line).
  void append_later(std::string_view text) { put(nullptr, false, text, true); }
  // A run's lines: dropped unapplied once `owner` is stopped.
  void append_for(const std::shared_ptr<const LogOwner>& owner, std::string_view text) { put(owner, false, text); }
  void replace_for(const std::shared_ptr<const LogOwner>& owner, std::string_view text) { put(owner, true, text); }
  // UI thread: applies what is pending, then reads the box.
  std::string text();
  void flush();  // UI thread: applies what is pending now

 private:
  struct Entry {
    std::shared_ptr<const LogOwner> owner;
    bool replace;
    std::string text;
  };
  void put(const std::shared_ptr<const LogOwner>& owner, bool replace, std::string_view text, bool later = false);
  void apply(bool replace, const std::wstring& text);
  HWND edit_;
  const UiDispatcher& ui_;
  std::mutex lock_;
  std::deque<Entry> pending_;
  bool flush_posted_ = false;
};

}  // namespace sk
