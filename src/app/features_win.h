#pragma once
// The main window's features, made and wired together in one place: the operations each feature's
// shell is filled with in features_win.cpp are every call from one feature to another. The feature
// table there gives the order in which the window attaches, starts and takes them down.
#include <windows.h>

#include <memory>
#include <span>

#include "app/auto_clicker_win.h"
#include "app/cloud_scripts_win.h"
#include "app/extensions_win.h"
#include "app/guards_win.h"
#include "app/hangup_win.h"
#include "app/key_presser_win.h"
#include "app/launcher_win.h"
#include "app/music_win.h"
#include "app/notices_win.h"
#include "app/program_values.h"
#include "app/runner_hotkeys_win.h"
#include "app/scheduler_win.h"
#include "app/side_bar_win.h"
#include "app/tray_win.h"
#include "app/welcome_win.h"
#include "app/window_presentation_win.h"
#include "desktops/desktops_win.h"
#include "editor/action_list_win.h"
#include "editor/editor_win.h"
#include "editor/script_library_win.h"
#include "input/ui_input_win.h"
#include "ui/feature_win.h"

namespace sk {

class MainWindow;

// The steps of the creation sequence at which features start; the window runs the others itself.
enum class Step { None, Guards = 6, Hotkeys = 7, Runners = 8, Desktops = 12, Scripts = 15, Notice = 16,
                  Order = 17, Plans = 18 };

// The recorder window is opened by the editor; the exit closes it before the runners are waited for.
struct RecorderWindow final : ui::Feature {
  void close_windows() override;
};

struct Features {
  Features(MainWindow& window, const ProgramValues& values, EnhancedInput& enhanced);

  struct Row {
    ui::Feature& feature;
    Step start;
  };
  // In the order the exit closes, stops and waits for them; each starts at its own step.
  std::span<const Row> table() const { return table_; }

  TrayIcon tray;
  std::unique_ptr<Launcher> launcher = make_launcher();
  SideBar side_bar;
  ActionList action_list;
  UiInput ui_input;
  ScriptLibrary library;
  ScriptEditor editor;
  RecorderWindow recorder;
  RunGuards guards;
  Scheduler scheduler;
  HangupController hangup;
  AutoClicker clicker;
  KeyPresser presser;
  RunnerHotkeys hotkeys;
  Desktops desktops;
  NoticeIndicator notice;
  ExtensionCentre extensions;
  CloudScripts cloud;
  WelcomeWindow welcome;
  MusicWindow music;
  WindowPresentation presentation;

 private:
  std::vector<Row> table_;
};

}  // namespace sk
