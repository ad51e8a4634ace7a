/*
 * Hands commands, files and folders to other programs, or in a test process writes down what would
 * have been started. make_launcher() picks one of the two Launcher classes once, so callers need
 * not know which they hold. The real one starts programs by full path from a Windows directory and
 * leaves documents and web addresses to the shell.
 */
#include "app/launcher_win.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "app/presentation.h"
#include "support/handle_win.h"
#include "support/processes_win.h"
#include "support/test_seams_win.h"
#include "support/wide_win.h"

namespace sk {
namespace {

// The API returns 0 on failure and the needed size when the buffer is too small, so a count of
// MAX_PATH or more is no path. Callers take the empty string as a reason to start nothing.
std::wstring directory(UINT(WINAPI* get)(LPWSTR, UINT)) {
  wchar_t dir[MAX_PATH];
  const UINT n = get(dir, MAX_PATH);
  return n == 0 || n >= MAX_PATH ? std::wstring() : std::wstring(dir, n);
}

void start(const std::wstring& app, std::wstring command_line, int show) {
  start_detached(app.c_str(), std::move(command_line), show);
}

class SystemLauncher final : public Launcher {
 public:
  // A command that yields no command line is dropped without a message, as is one whose system
  // directory cannot be found.
  void run(const schedule::Command& command) override {
    const auto line = schedule::command_line(command);
    const std::wstring dir = directory(&GetSystemDirectoryW);
    if (!line || dir.empty()) return;
    start(dir + L"\\" + widen(command.program) + L".exe", widen(*line),
          command.show == schedule::WindowShow::Minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
  }
  void open(std::string_view target) override {
    ShellExecuteW(nullptr, L"open", widen(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
  void reveal(std::string_view path) override {
    const std::wstring dir = directory(&GetWindowsDirectoryW);
    if (dir.empty()) return;
    // The command line repeats the program's name because its first word is taken as the name, not
    // as an argument.
    start(dir + L"\\explorer.exe", L"explorer " + widen(presentation::reveal_arguments(path)), SW_SHOWNORMAL);
  }
  void open_in(std::string_view file, std::string_view folder) override {
    ShellExecuteW(nullptr, L"open", widen(file).c_str(), nullptr, widen(folder).c_str(), SW_SHOWNORMAL);
  }
  void explore(std::string_view folder) override {
    const std::wstring dir = directory(&GetWindowsDirectoryW);
    if (dir.empty()) return;
    start(dir + L"\\explorer.exe", L"explorer.exe \"" + widen(folder) + L"\"", SW_SHOWNORMAL);
  }
};

class RecordingLauncher final : public Launcher {
 public:
  explicit RecordingLauncher(std::wstring file) : file_(std::move(file)) {}
  // A command that SystemLauncher would drop still leaves a line here, "?".
  void run(const schedule::Command& command) override { record(schedule::command_line(command).value_or("?")); }
  void open(std::string_view target) override { record("open " + std::string(target)); }
  void reveal(std::string_view path) override { record("explorer " + presentation::reveal_arguments(path)); }
  void open_in(std::string_view file, std::string_view) override { record("open " + std::string(file)); }
  void explore(std::string_view directory) override { record("explorer \"" + std::string(directory) + "\""); }

 private:
  void record(const std::string& line) {
    const std::string bytes = line + "\r\n";
    // Opened and closed for each line, with append access alone, so every write lands at the end
    // and earlier lines stay. If the file cannot be opened the line is lost silently.
    FileHandle f{CreateFileW(file_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr)};
    DWORD written = 0;
    if (f) WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  std::wstring file_;
};

}  // namespace

std::unique_ptr<Launcher> make_launcher() {
  if (auto file = test_seam(L"SLATEKEEPER_COMMAND_LOG")) return std::make_unique<RecordingLauncher>(std::move(*file));
  return std::make_unique<SystemLauncher>();
}

}  // namespace sk
