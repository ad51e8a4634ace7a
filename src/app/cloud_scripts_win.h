#pragma once
// The shared-script window that 按钮14 opens (modal): the two stores' lists, downloads, the upload
// and the deletion, every request on a worker. net/exchange.h decides; this file wires controls and
// threads. A worker fetches and reads the answer; what it found reaches the UI thread as a closure,
// which does every window and file effect there. Closing the window stops the first store's
// workers; the second store's finish, and touch the window only if it is still the one they started
// in. An upload or deletion runs one at a time, its upload button disabled meanwhile; its result is
// shown when it comes, in the window or, once it has closed, over the main window. The exit closes
// the window and stops every worker, whose request then ends at once.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "app/launcher_win.h"
#include "app/program_values.h"
#include "net/exchange.h"
#include "support/message.h"
#include "support/worker_win.h"
#include "ui/window_win.h"
#include "ui/feature_win.h"

namespace sk {

class CloudScripts final : public ui::Feature {
 public:
  struct Shell {
    const ProgramValues& values;
    Launcher& launcher;
    std::function<void()> scripts_changed;  // a script file was written beside the program
  };

  CloudScripts(ui::Window& window, Shell shell) : window_(window), shell_(std::move(shell)) {}
  ~CloudScripts();

  void open();                    // 按钮14; returns when the window has closed
  void close_windows() override;           // exit: the window goes, its first-store workers stop
  bool finish(DWORD timeout_ms) override;  // exit: every worker stopped and waited for, serving messages

 private:
  enum Store : int { kFirst = 0, kSecond = 1 };
  struct Job {
    std::unique_ptr<Worker> worker;
    std::stop_source stop;
    Store store;
  };
  static INT_PTR CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
  INT_PTR on_message(UINT msg, WPARAM wp, LPARAM lp);
  bool on_command(int id);
  bool on_notify(const NMHDR& n);
  void init();
  Store current() const;
  void show_tab(Store store);
  void refresh(Store store);
  void download(Store store);
  void upload(Store store);
  void remove();
  void popup_menu();
  void open_rules();
  // Runs `fetch` on a worker, handing it the job's stop flag for its request's cancel; the closure it
  // returns runs on the UI thread unless the worker was stopped. Shows the store's loading picture
  // while it runs when `loading`.
  using Stop = std::stop_token;
  bool start(Store store, bool loading, std::function<std::function<void()>(const Stop&)> fetch);
  // An upload or a deletion of the second store on a worker.
  void change(net::Change what, net::Request request, const std::string& token);
  void change_done(const Message& result);
  void set_changing(bool changing);
  void list_done(Store store, const net::ListOutcome& out, unsigned opening);
  void download_done(const std::string& name, const std::string& file, const net::DownloadOutcome& out);
  void set_loading(Store store, int change);
  void stop_first_store();
  void reap();
  bool window_of(unsigned opening) const { return dialog_ && opening == opening_; }
  // The second store's values, or nothing after its "closed" message.
  std::optional<net::StoreConfig> usable_second_store() const;
  net::Request first_store_request(const std::string& address) const;
  std::string user_name() const;
  void show(const Message& m) const;
  HWND item(int id) const { return GetDlgItem(dialog_, id); }

  ui::Window& window_;
  Shell shell_;
  HWND dialog_ = nullptr;
  unsigned opening_ = 0;  // counts the window's openings: a result of an earlier one leaves it alone
  int loading_[2] = {0, 0};
  bool changing_ = false;  // an upload or deletion is under way
  int frame_ = 0;
  std::vector<Job> jobs_;
};

}  // namespace sk
