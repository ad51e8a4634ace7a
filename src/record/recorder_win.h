#pragma once
// The recorder window as the main window opens it (按钮5 "录制"): not modal, one at a time, placed
// bottom-right above the taskbar; the main window is hidden while it is open.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "record/recorder.h"
#include "script/script_file.h"

namespace sk::record {

// What the recorder needs of the main window. Every call is made on the UI thread.
struct RecorderShell {
  HWND main = nullptr;                                    // hidden while open; owner of Alt+Home
  std::function<void()> drop_topmost;                     // the main window's always-on-top off
  std::function<std::string()> playback_hotkey_name;      // "" when the hang-up hotkey is not registered
  // Before a recording that would empty the action list: false (the user kept unsaved rows) and it
  // does not start. The question is owned by the given window.
  std::function<bool(HWND)> may_clear_rows;
  std::function<void(bool clear)> begin_rows;  // a recording's rows begin (one undo step); clear empties the list
  std::function<void(std::vector<script::Row>)> append_rows;  // appends rows at the end, in order
  std::function<std::vector<Options::Hotkey>()> own_hotkeys;  // the program's hotkeys, never recorded
};

// Opens the recorder, or brings the open one to the front.
void open_recorder(const RecorderShell& shell);
// The hook callbacks' durations (entry to return, microseconds), the latest ones at most 16,384 of
// them; for the benchmark.
std::vector<int64_t> hook_callback_times_us();

// Exit: stops a recording (hooks removed, poller ended) and closes the window; the main window is
// not shown again.
void close_recorder();

}  // namespace sk::record
