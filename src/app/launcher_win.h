#pragma once
// Starts what the program hands to other programs: the timed shutdown's commands, documents and web
// pages opened with their program, and a file shown selected in Explorer. None of them is waited for.
// The tests' seam: in a process started with the test switch (support/test_seams_win.h), the
// environment variable SLATEKEEPER_COMMAND_LOG naming a file makes each one a line appended to that
// file instead, so the tests see them without a shutdown or a browser. Without the switch the
// variable means nothing, so nothing outside the tests can silence the program's launches.
#include <memory>
#include <string_view>

#include "schedule/guards.h"

namespace sk {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // The program from the system directory (never one lying in the program or current directory),
  // with the arguments quoted one by one.
  virtual void run(const schedule::Command& command) = 0;
  // A web address or a file opened by the shell ("open").
  virtual void open(std::string_view target) = 0;
  // Explorer showing the file selected.
  virtual void reveal(std::string_view path) = 0;
  // A program the shell opens ("open") with its own directory as working directory.
  virtual void open_in(std::string_view file, std::string_view directory) = 0;
  // Explorer showing a directory.
  virtual void explore(std::string_view directory) = 0;
};

std::unique_ptr<Launcher> make_launcher();

}  // namespace sk
