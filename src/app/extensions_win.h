#pragma once
// The extension centre on the apps page: the shared list read from the local notice copy, the list of
// extension programs already in the extension directory, and what a double-click on either does. A
// "run" download goes to one worker at a time (a new double-click or the exit stops it), is held in
// memory and written only after the user has confirmed the address it really came from.
#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "app/launcher_win.h"
#include "app/program_values.h"
#include "net/http.h"
#include "support/worker_win.h"
#include "ui/window_win.h"
#include "ui/feature_win.h"

namespace sk {

class ExtensionCentre final : public ui::Feature {
 public:
  ExtensionCentre(ui::Window& window, const ProgramValues& values, Launcher& launcher)
      : window_(window), values_(values), launcher_(launcher) {}
  ~ExtensionCentre();

  void fill_shared();  // first activation
  void fill_local();   // the downloaded list's radio button and the page button
  // Double-clicks in either list; false for anything else.
  bool on_notify(const NMHDR& n);
  void stop_for_exit() override;           // no effect of a download after this
  bool finish(DWORD timeout_ms) override;  // waits, serving messages, for the download worker

 private:
  struct Offer;
  void use_shared(int row);
  void run_offer(const Offer& offer);
  void download_done(const Offer& offer, const net::Response& response);
  void start(const std::filesystem::path& file, bool open_file);
  void stop_worker();
  ui::Window& window_;
  const ProgramValues& values_;
  Launcher& launcher_;
  std::stop_source stop_;  // the running download's stop request
  std::unique_ptr<Worker> worker_;
  std::vector<std::unique_ptr<Worker>> ending_;
};

}  // namespace sk
