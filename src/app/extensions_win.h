#pragma once
// The extension centre on the apps page: the shared list read from the local notice copy, the list of
// extension programs already in the extension directory, and what a double-click on either does. A
// "run" download goes to one worker at a time (a new double-click or the exit stops it), is held in
// memory and written only after the user has confirmed the address it really came from.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "net/http.h"
#include "support/worker_win.h"

namespace sk {

class MainWindow;

class ExtensionCentre {
 public:
  explicit ExtensionCentre(MainWindow& shell) : shell_(shell) {}
  ~ExtensionCentre();

  void fill_shared();  // first activation
  void fill_local();   // the downloaded list's radio button and the page button
  // Double-clicks in either list; false for anything else.
  bool on_notify(const NMHDR& n);
  void stop_for_exit();             // no effect of a download after this
  bool finish(DWORD timeout_ms);    // exit: waits, serving messages, for the download worker

 private:
  struct Offer;
  void use_shared(int row);
  void run_offer(const Offer& offer);
  void download_done(const Offer& offer, const net::Response& response);
  void start(const std::filesystem::path& file, bool open_file);
  void stop_worker();
  MainWindow& shell_;
  std::shared_ptr<std::atomic<bool>> stop_;  // the running download's stop request
  std::unique_ptr<Worker> worker_;
  std::vector<std::unique_ptr<Worker>> ending_;
};

}  // namespace sk
