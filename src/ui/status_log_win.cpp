#include "ui/status_log_win.h"

#include <optional>

#include "support/wide_win.h"

namespace sk {
namespace {

// Lines written meanwhile are drawn together, at most this often: every redraw of the box costs the
// UI thread (and under Wine the server every thread shares) several milliseconds, which a run of
// 10 ms rows would otherwise pay at every row.
constexpr DWORD kRedrawMs = 100;

}  // namespace

EditStatusLog::EditStatusLog(HWND edit, const UiDispatcher& ui) : edit_(edit), ui_(ui) {
  // A multi-line edit box stops at 32K characters by default; the log must not.
  SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
}

void EditStatusLog::put(const std::shared_ptr<const LogOwner>& owner, bool replace, std::string_view text,
                        bool later) {
  {
    std::lock_guard lock(lock_);
    if (ui_.on_ui_thread() && pending_.empty() && !owner && !later) {
      // Nothing waits ahead of this line: straight into the box.
    } else {
      // A replace makes whatever waits before it invisible anyway.
      if (replace) pending_.clear();
      if (!pending_.empty() && !replace && pending_.back().owner == owner) pending_.back().text += text;
      else pending_.push_back({owner, replace, std::string(text)});
      if (!flush_posted_) {
        flush_posted_ = true;
        ui_.defer([this] { flush(); }, kRedrawMs);
      }
      return;
    }
  }
  apply(replace, widen(text));
}

void EditStatusLog::flush() {
  std::deque<Entry> entries;
  {
    std::lock_guard lock(lock_);
    entries.swap(pending_);
    flush_posted_ = false;
  }
  // One edit of the box for the whole queue.
  std::optional<std::string> replace;
  std::string append;
  for (Entry& e : entries) {
    if (e.owner && e.owner->stopped) continue;
    if (e.replace) {
      replace = std::move(e.text);
      append.clear();
    } else {
      append += e.text;
    }
  }
  if (replace) apply(true, widen(*replace + append));
  else if (!append.empty()) apply(false, widen(append));
}

void EditStatusLog::apply(bool replace, const std::wstring& w) {
  if (replace) {
    SetWindowTextW(edit_, w.c_str());
    return;
  }
  LRESULT len = SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(len), len);
  SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
  SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(w.c_str()));
}

std::string EditStatusLog::text() {
  std::string out;
  ui_.call([&] {
    flush();
    int n = GetWindowTextLengthW(edit_);
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(edit_, w.data(), n + 1);
    w.resize(static_cast<size_t>(n));
    out = narrow(w);
  });
  return out;
}

}  // namespace sk
