#pragma once
// The script library on the programming page: the drop-down of script files, loading one into the
// action list and the repeat box, and deleting it.
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/worker_win.h"
#include "ui/window_win.h"
#include "ui/feature_win.h"

namespace sk {

class ActionList;

class ScriptLibrary final : public ui::Feature {
 public:
  // The scripts are the files beside the program; a loaded one fills `rows`.
  ScriptLibrary(ui::Window& window, ActionList& rows, std::filesystem::path program_dir)
      : window_(window), rows_(rows), program_dir_(std::move(program_dir)) {}
  ~ScriptLibrary();

  // Refills the drop-down, no selection; returns the count. A listing already under way (the
  // window's messages are served during a long one) is not started again.
  int list();
  // The same when a script file appeared: the list shows it at once, the selection stays.
  void list_keeping_selection();
  // Rows and repeat count from the file. A large file is read on a worker, so the window stays
  // alive; its rows arrive when it is done, unless another load came first. A file over the size
  // limits is refused with a message and changes nothing.
  void load(std::string_view name);
  // The same, read at once whatever its size: a plan's run starts on these rows right after.
  void load_now(std::string_view name);
  void delete_current();
  // The rows were saved as `name`: the list shows the file, selected, and it is the current script.
  void saved_as(const std::string& name);
  // The script the rows came from ("" when none); a choice that was not taken goes back to it.
  const std::string& current() const { return current_; }
  void select_current();
  unsigned loads() const { return generation_; }  // changes with every load
  int select_by_name(std::string_view name);
  std::vector<std::string> items() const;
  // Exit: waits, serving messages, at most timeout_ms for a load still reading.
  bool finish(DWORD timeout_ms) override;
  // The names are kept here; the drop-down shows them once its page is made.
  void attach() override;
  // Start-up: the list is filled and its first script loaded.
  void start() override;

 private:
  struct Loaded;
  void apply(Loaded& loaded);
  void show_names();       // into the drop-down, when it is made
  void select(int index);  // -1: none
  int selection() const;
  ui::Window& window_;
  ActionList& rows_;
  const std::filesystem::path program_dir_;
  bool listing_ = false;
  std::vector<std::string> names_;  // the drop-down's items, in its order
  int selected_ = -1;               // its selection while it is not made
  unsigned generation_ = 0;  // the latest load; an older one's rows are dropped
  std::string current_;
  std::unique_ptr<Worker> loader_;
  std::vector<std::unique_ptr<Worker>> ending_;
};

}  // namespace sk
