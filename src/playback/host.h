#pragma once
// What a playback run reads and writes in the main window. Every call comes from the run's worker
// thread; the Windows host carries each one out on the UI thread and, once there, drops a UI effect
// when the run is no longer live (Run::live()), so nothing of a stopped run reaches the window.
#include <string>
#include <string_view>

#include "playback/pace.h"
#include "support/text.h"

namespace sk::playback {

// What both bodies need: programming mode and generic mode.
class Host {
 public:
  virtual ~Host() = default;
  virtual std::string mouse_type_text() = 0;     // 编辑框_鼠标类型
  virtual std::string keyboard_type_text() = 0;  // 编辑框_键盘类型
  virtual DateTime local_time() = 0;             // wall clock for the headers
  virtual void append_log(std::string_view text) = 0;
  virtual void replace_log(std::string_view text) = 0;
};

// The plan controls as the run sees them when its repeat count is reached.
enum class Plan {
  None,          // 选择框_启用计划 unchecked (the only answer until the scheduler exists)
  TimedTrigger,  // checked, 组合框_脚本计划类型 index 0
  Sequential,    // checked, index 1
  Other,         // checked, any other index
};

// Programming mode also reads the action list, the order and the repeat count, and ends the run.
class ProgramHost : public Host {
 public:
  virtual int row_count() = 0;                // rows of 超级列表框1
  virtual std::string row_text(int row) = 0;  // column 0 of row (from 0); "" when no such row
  virtual void select_row(int row) = 0;       // scroll it into view and make it the selected row
  virtual int order() = 0;                    // selected index of 组合框_循环类型 (-1: none)
  // 回放速度 and 随机化 with its boxes, read before every row like the order.
  virtual Pace pace() { return {}; }
  virtual std::string repeat_text() = 0;      // 循环次数_编辑框
  virtual void set_column_title(std::string_view title) = 0;  // column 1 of 超级列表框1
  virtual Plan plan() = 0;
  // Sequential plans: loads the plan's next script into the action list and the repeat-count box.
  virtual void next_plan_script() = 0;
  // The shell's stop all. It stops this run (Run::stop) among everything else; the run's own call
  // comes from its worker thread and must complete all of stop all's steps.
  virtual void stop_all() = 0;
};

}  // namespace sk::playback
