/*
 * Constructs the main window's features and ties them together with callbacks that reach a
 * neighbour only when called. A playback start shows the path: the hotkey calls the hang-up
 * controller's toggle, which arms the process guard, may wait in the guards for the delayed start
 * and asks the scheduler for its plan, then reports its state back to the hotkeys. The callbacks
 * and the feature table refer to members in place, so the object must stay where it was built.
 * Construction follows the declaration order of the members, the exit follows the table, and the
 * two orders differ.
 */
#include "app/features_win.h"

#include "app/main_window_win.h"
#include "record/recorder_win.h"
#include "script/screen_row.h"

namespace sk {

// The recorder is opened and closed by free functions, so this entry has no state of its own and
// only passes on the exit's close.
void RecorderWindow::close_windows() { record::close_recorder(); }

namespace {

// Beside the enhanced component; nothing when the temporary directory is unknown.
std::filesystem::path background_cache_path(const std::filesystem::path& temp_dir) {
  // A relative directory would put the file wherever the current directory happens to be, so it
  // counts as unknown: C:\Temp gives C:\Temp\SlateKeeper-background.cache, while C:Temp and an
  // empty path give an empty result.
  if (temp_dir.empty() || !temp_dir.is_absolute()) return {};
  return temp_dir / L"SlateKeeper-background.cache";
}

}  // namespace

// Members are built in the header's order, whatever order this list has. What is passed directly
// must therefore be declared earlier: action_list before library and editor, launcher before
// extensions, which gets *launcher here. A callback may name a later member, as the guards' stop
// does with hangup, on condition that no feature calls it from its own constructor.
Features::Features(MainWindow& window, const ProgramValues& values, EnhancedInput& enhanced)
    : ui_input(enhanced),
      library(window, action_list, values.program_dir),
      editor({window, action_list, library, values.program_dir,
              [this, &window] {
                // The exit closes the recorder through its table row; one opened after that would
                // be left behind.
                if (window.exiting()) return;
                record::open_recorder({window.hwnd(), [&window] { window.set_topmost(false); },
                                       [this] { return hotkeys.name(RunnerHotkeys::Hangup); },
                                       [this](HWND owner) { return editor.may_drop_rows(owner); },
                                       [this](bool clear) {
                                         // Opening the group before the optional clear puts the
                                         // removal and the rows appended by the next callback in
                                         // the same group.
                                         action_list.begin_group();
                                         if (clear) action_list.clear_in_group();
                                       },
                                       [this](std::vector<script::Row> rows) {
                                         action_list.append_in_group(std::move(rows));
                                       },
                                       [this] {
                                         // Alt combinations never reach the recorder; these keys do.
                                         std::vector<record::Options::Hotkey> keys;
                                         // A key with an empty name is left out, so with only the
                                         // playback key named the list has one entry.
                                         for (auto r : {RunnerHotkeys::Hangup, RunnerHotkeys::Click})
                                           if (!hotkeys.name(r).empty()) keys.push_back({hotkeys.registered_code(r), 0});
                                         return keys;
                                       }});
              },
              [this] { return hangup.running(); },
              [this](int row) { hangup.play_rows({row, {}}); },
              [this](std::vector<int> rows) { hangup.play_rows({-1, std::move(rows)}); }}),
      guards(window, {[this](std::string_view title, std::string_view text) {
                        tray.show_balloon(title, text, TrayIcon::Balloon::Information);
                      },
                      [this] { hangup.stop_all(); },
                      [this](const schedule::Command& command) { launcher->run(command); },
                      [&window] { window.exit_program(); }}),
      scheduler(window, {values.program_dir, [this] { hangup.stop_all(); }, [this] { return library.items(); },
                         [this](int index, const std::string& script) { hangup.start_plan_run(index, script); },
                         [this](const std::string& script) {
                           // Selection first, then the load, the same order as in the hang-up
                           // controller's start_plan_run.
                           library.select_by_name(script);
                           library.load_now(script);
                         }}),
      hangup({window, action_list, values.program_dir / script::kPicturesFolder,
              [this] { guards.arm_process_guard(); },
              [this] { return guards.delay_requested(); },
              [this](const std::function<bool()>& run_active) { return guards.delayed_start(run_active); },
              [this] { guards.stop_pending(); },
              [this] { return scheduler.plan(); },
              [this] { return scheduler.row_count(); },
              [this] { scheduler.restart_sequence(); },
              [this] { scheduler.next_plan_script(); },
              [this] { scheduler.arm(); },
              [this](const std::string& script) { library.load_now(script); },
              [this] { return hotkeys.name(RunnerHotkeys::Hangup); },
              [this](bool running) { hotkeys.set_running(RunnerHotkeys::Hangup, running); },
              [this](std::string_view title, std::string_view text) {
                // Playback sends this when its plan or its action list is empty, hence a warning,
                // where the guards' balloon is plain information.
                tray.show_balloon(title, text, TrayIcon::Balloon::Warning);
              }},
             enhanced),
      clicker(window, {[this](bool running) { hotkeys.set_running(RunnerHotkeys::Click, running); }}, ui_input),
      presser(window, {[this](bool running) { hotkeys.set_running(RunnerHotkeys::Press, running); }}, enhanced,
              ui_input),
      hotkeys(window, {[this] { hangup.toggle(); }, [this] { clicker.toggle(); }, [this] { presser.toggle(); }}),
      desktops(window, values.program_dir, values.temp_dir),
      notice(window, values.notices),
      extensions(window, values, *launcher),
      cloud(window, {values, *launcher, [this] { library.list_keeping_selection(); }}),
      presentation(window, {tray, *launcher, values.program_dir,
                            [this] {
                              // The three flags go by position: playback, clicker, presser, like
                              // the toggles below. All are bool, so a swap would still compile and
                              // report the wrong runner's state.
                              return presentation::RunnerStates{hangup.running(), clicker.running(),
                                                                presser.running()};
                            },
                            {[this] { hangup.toggle(); }, [this] { clicker.toggle(); }, [this] { presser.toggle(); }},
                            [this]() -> std::optional<std::array<std::string, 4>> {
                              if (!desktops.available()) return std::nullopt;
                              return desktops.captions();
                            },
                            [this](int desktop) { desktops.switch_to(desktop); },
                            [&window] { window.exit_asked(); },
                            background_cache_path(values.temp_dir)}),
      // The exit's order: windows that hand work to others close first; the hotkeys go before the
      // runners they start; the clicker's ticker stops before anything its ticks use; stop all comes
      // after every runner took its own stop; the desktops show their hidden windows last.
      table_{{editor, Step::None},         {scheduler, Step::Plans},     {cloud, Step::None},
             {recorder, Step::None},       {welcome, Step::None},        {music, Step::None},
             {hotkeys, Step::Hotkeys},     {notice, Step::Notice},       {clicker, Step::Runners},
             {presser, Step::Runners},     {guards, Step::Guards},       {extensions, Step::None},
             {hangup, Step::Order},        {desktops, Step::Desktops},   {library, Step::Scripts},
             {presentation, Step::None}} {}

}  // namespace sk
