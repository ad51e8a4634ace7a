#pragma once
// End-to-end driver: runs the real SlateKeeper.exe from a fresh program directory inside the Wine
// virtual desktop, finds its controls through the control table, reads and drives them across the
// process boundary, presses real keys through xdotool, and reads what sk_target.exe recorded.
//
// Driver failures (time-outs, missing controls, a hung app) throw std::runtime_error with a
// description; GoogleTest reports them as test failures. Strings are UTF-8 throughout.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

using Ms = std::chrono::milliseconds;
using namespace std::chrono_literals;

// ---- Basics -------------------------------------------------------------------------------------

// System-wide monotonic time (QueryPerformanceCounter) in microseconds; sk_target stamps its log with
// the same clock.
long long qpc_us();

// Polls `condition` every `poll` until it holds or `timeout` passes; true when it held.
bool wait_until(const std::function<bool()>& condition, Ms timeout = 5000ms, Ms poll = 5ms);

// What `read` gives once it has not changed for `quiet` (or when `bound` has passed): a busy machine
// delivers queued input and bursts of hotkeys for a while after they were sent.
template <class Read>
auto settled(Read read, Ms quiet, Ms bound, Ms poll = 10ms) {
  auto value = read();
  auto changed = std::chrono::steady_clock::now();
  const auto end = changed + bound;
  while (std::chrono::steady_clock::now() < end && std::chrono::steady_clock::now() - changed < quiet) {
    Sleep(static_cast<DWORD>(poll.count()));
    auto now = read();
    if (now != value) value = std::move(now), changed = std::chrono::steady_clock::now();
  }
  return value;
}

// Linux path of a Wine path ("Z:/work/x" -> "/work/x", "C:\users\..." -> its place in the prefix).
std::string unix_path(const std::filesystem::path& wine_path);

// All bytes of a file; throws when it cannot be read.
std::string read_bytes(const std::filesystem::path& file);

// Bytes of a fixture under tests/data/ (relative path with '/').
std::string test_data(std::string_view relative);

// UTF-8 text as the GBK bytes the program's files hold.
std::string gbk(std::string_view utf8);

// A script file: [config] with the repeat count, then one section per task (description "row").
std::string script_file(int round, const std::vector<std::string>& tasks);

// ---- Linux programs -----------------------------------------------------------------------------

struct UnixResult {
  int status = -1;     // the shell's exit status
  std::string output;  // stdout and stderr together
};

// Runs `shell_command` with /bin/sh on the Linux side and waits for it to end. (A Linux program
// started from Wine gives no usable process handle or exit code, so the shell reports through files.)
UnixResult run_unix(std::string_view shell_command, Ms timeout = 10000ms);

// Quotes one argument for /bin/sh.
std::string sh_quote(std::string_view arg);

// Real input through the X server (xdotool); it reaches the Windows foreground window.
namespace xdo {
void key(std::string_view keys);   // space-separated xdotool key names: "Home", "alt+1 Return"
void type(std::string_view text);  // types text (ASCII) with xdotool's default delay
void move(POINT screen);           // moves the pointer to a screen position
// Moves the pointer away, then to `screen`, for clicks the program sends where the pointer is: a pointer
// already there is not moved, and Wine's cursor may still be where an earlier program's warp left it.
void place(POINT screen);
void click(POINT screen, int button = 1, int repeat = 1);  // moves, then clicks (4/5 = wheel up/down)
void drag(POINT from, POINT to);   // left button down at `from`, moved to `to` in steps, released
}  // namespace xdo

// ---- Program directory ----------------------------------------------------------------------------

// A fresh directory under the Wine temporary directory, named after the running test. Removed at the
// end unless the test failed (then it stays for inspection and its path is printed). Declare it
// before the App or Target that runs from it, so the program has ended before the directory goes.
class ProgramDir {
 public:
  ProgramDir();
  ~ProgramDir();
  ProgramDir(const ProgramDir&) = delete;
  ProgramDir& operator=(const ProgramDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(std::string_view name) const;  // name in UTF-8
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;  // throws when missing
  bool exists(std::string_view name) const;
  // Copies SK_EXE here as SlateKeeper.exe, unless it is already here (a running copy keeps it open).
  std::filesystem::path install_exe() const;

 private:
  std::filesystem::path path_;
};

// ---- Processes ------------------------------------------------------------------------------------

// A Windows process we started; terminated on destruction if it still runs.
class Process {
 public:
  Process() = default;
  Process(const std::filesystem::path& exe, const std::vector<std::wstring>& args);
  // The parameters written after the quoted program name exactly as given (for a program that reads
  // its command line whole, like our updater).
  static Process with_parameters(const std::filesystem::path& exe, const std::wstring& parameters);
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  ~Process();

  DWORD pid() const { return pid_; }
  HANDLE handle() const { return process_; }
  bool running() const;
  std::optional<DWORD> wait_exit(Ms timeout) const;  // exit code, or nothing on time-out
  void kill();

 private:
  void start(const std::filesystem::path& exe, const std::wstring& parameters);
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
};

// ---- Windows and controls --------------------------------------------------------------------------

// ID of a named control from the control table ("debug", "编辑框_鼠标类型"); throws for an unknown name.
int control_id(std::string_view name);

// Visible top-level windows of a process, optionally only those of a window class.
std::vector<HWND> top_level_windows(DWORD pid, const wchar_t* window_class = nullptr);

// The one descendant of `root` with this control ID, or nullptr; throws when there are several.
HWND find_descendant(HWND root, int id);

// Text of any window across processes (WM_GETTEXT).
std::string window_text(HWND hwnd);

// A window or control of another process. Synchronous calls return once its handler has returned;
// they throw when it does not answer in time (and name the message box it is showing, if any).
class Control {
 public:
  explicit Control(HWND hwnd, std::string name = {});
  HWND hwnd() const { return hwnd_; }
  const std::string& name() const { return name_; }

  LRESULT send(UINT msg, WPARAM wp = 0, LPARAM lp = 0, Ms timeout = 10000ms) const;
  void post(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;

  std::string text() const;
  void set_text(std::string_view utf8) const;  // WM_SETTEXT: a single-line edit then sends EN_CHANGE
  bool checked() const;                         // BM_GETCHECK == BST_CHECKED
  bool shown() const;                           // its own WS_VISIBLE, whatever its parents
  bool visible() const;                         // on screen: it and all its parents are shown
  bool enabled() const;
  RECT screen_rect() const;
  POINT screen_center() const;

  void click() const;       // BM_CLICK; returns when the click's handler has returned
  void post_click() const;  // BM_CLICK posted: for a click that opens a modal box or ends the app
  void notify_parent(WORD code) const;  // WM_COMMAND(id, code) to the parent, as the control would

  int combo_count() const;
  int combo_selection() const;
  std::vector<std::string> combo_items() const;
  void select_combo(int index) const;  // CB_SETCURSEL, then CBN_SELCHANGE to the parent
  void post_select_combo(int index) const;  // the same with CBN_SELCHANGE posted (a question may follow)

  int list_count() const;
  int list_column_count() const;
  std::string list_cell(int row, int column) const;
  std::string list_column_title(int column) const;
  void select_list_row(int row) const;  // that row alone; -1 clears the selection
  int list_selection() const;           // -1 when no row is selected

  int tab_count() const;
  int tab_selection() const;
  std::string tab_title(int index) const;
  std::vector<std::string> tab_titles() const;

 private:
  HWND hwnd_;
  std::string name_;
};

// The rows of a list view as "column 0|column 1" (the action list: action line and description).
std::vector<std::string> list_rows(const Control& list);

// The colour the screen shows at a point.
COLORREF screen_pixel(POINT p);

// The foreground window and the order of top-level windows (front first).
HWND foreground_window();
// Makes a top-level window of any process the foreground window and waits until its thread has
// activated it and given it the keyboard focus (so keys sent next arrive there).
void activate(HWND hwnd);
bool is_above(HWND upper, HWND lower);

// Texts of the balloon tips on screen (Wine's tray shows a balloon as a tooltip window of the shell,
// about two seconds after it was asked for).
std::vector<std::string> balloon_texts();
// Waits until a balloon with exactly this text is on screen; true when one appeared in time.
bool wait_balloon(std::string_view text, Ms timeout = 8000ms);

// ---- Message boxes ------------------------------------------------------------------------------------

struct MsgBox {
  HWND hwnd = nullptr;
  std::string title;
  std::string text;              // the message (static control 0xFFFF)
  // Clicks the button; a message box (one with a message) is then awaited until it has closed, so
  // what its owner does after it returns is what a following sync sees.
  void press(int button = IDOK) const;
};

// A visible dialog box (#32770) of the process, with this title unless the title is empty.
std::optional<MsgBox> find_message_box(DWORD pid, std::string_view title = {});
MsgBox wait_message_box(DWORD pid, std::string_view title, Ms timeout = 5000ms);  // throws on time-out

// ---- SlateKeeper ------------------------------------------------------------------------------------------

inline constexpr wchar_t kMainWindowClass[] = L"Raduvoruza_RavAvu_rure";

class App {
 public:
  // Installs the exe into `dir` if needed and starts it; start() also waits until the main window is
  // visible and the app is idle (throws on time-out), launch() does not wait for anything.
  static App start(const ProgramDir& dir, Ms timeout = 15000ms);
  static App launch(const ProgramDir& dir);

  DWORD pid() const { return process_.pid(); }
  Process& process() { return process_; }
  bool running() const { return process_.running(); }
  std::optional<DWORD> wait_exit(Ms timeout = 10000ms) const { return process_.wait_exit(timeout); }

  bool wait_main_window(Ms timeout);
  HWND main_window() const;  // throws when there is none yet
  Control window() const { return Control(main_window(), "main window"); }
  Control control(std::string_view name, Ms timeout = 2000ms) const;  // throws when not found
  // A visible top-level window of the app with exactly this caption (a dialog, a tool window);
  // throws when none appears in time.
  HWND wait_window(std::string_view caption, Ms timeout = 5000ms) const;
  bool has_window(std::string_view caption) const;
  // A named control ("dialog/control" names too) inside one of the app's windows.
  Control control_in(HWND window, std::string_view name, Ms timeout = 2000ms) const;

  void activate() const { e2e::activate(main_window()); }
  // Posts WM_CLOSE to the main window; the question about unsaved rows, if it comes, is answered 否
  // (tests that ask for it post WM_CLOSE themselves).
  void close() const;
  // After an exit was asked for: answers 否 to the unsaved-rows question if it comes before the exit.
  void decline_unsaved_question() const;
  void sync() const;   // returns once the app has handled what was posted to it before
  std::optional<MsgBox> message_box(std::string_view title = {}) const { return find_message_box(pid(), title); }
  MsgBox wait_message_box(std::string_view title, Ms timeout = 5000ms) const {
    return e2e::wait_message_box(pid(), title, timeout);
  }

 private:
  explicit App(Process process) : process_(std::move(process)) {}
  Process process_;
  HWND main_ = nullptr;
};

// ---- sk_target.exe -------------------------------------------------------------------------------------------

// One line of sk_target's log: "<microseconds> <kind> key=value ...".
struct Event {
  long long t_us = 0;
  std::string kind;
  std::vector<std::pair<std::string, long long>> fields;

  bool has(std::string_view key) const;
  long long at(std::string_view key) const;  // throws when missing
};

struct TargetLog {
  // Complete lines only: a line still being written (no newline yet) is left for the next read.
  static std::vector<Event> parse(std::string_view text);
  static std::vector<Event> read(const std::filesystem::path& file);
};

// Events of the listed kinds only.
std::vector<Event> only(const std::vector<Event>& events, std::initializer_list<std::string_view> kinds);

// A place for the target (left, top, width, height) that SlateKeeper's main window, centred on the
// 1280x1024 desktop, never covers: a click there cannot land on the main window, whatever Wine's
// z-order makes of activation.
inline constexpr RECT kBesideApp{1040, 40, 230, 160};
inline constexpr POINT kBesideAppCentre{1040 + 115, 40 + 80};

struct TargetOptions {
  std::optional<RECT> rect;  // left, top, width, height
  bool controls = false;     // fill the window with sk_target.h's controls
  std::string title;         // the window's caption; empty: "SK Target"
  unsigned hotkey_vk = 0;    // holds Alt+this key as a hotkey of the window (logs "hotkey ... ok=")
};

class Target {
 public:
  // Starts sk_target.exe logging into `dir` and waits for its "ready" line.
  static Target start(const ProgramDir& dir, const TargetOptions& options = {}, Ms timeout = 10000ms);
  // Starts sk_target.exe showing only a message box; it exits with the ID of the button pressed.
  static Process show_box(std::string_view title, std::string_view text);

  HWND hwnd() const { return hwnd_; }
  DWORD pid() const { return process_.pid(); }
  Process& process() { return process_; }
  std::vector<Event> events() const { return TargetLog::read(log_); }
  // Waits until `done` holds for the events logged so far; returns them, throws on time-out.
  std::vector<Event> wait_events(const std::function<bool(const std::vector<Event>&)>& done,
                                 Ms timeout = 5000ms) const;
  // The number of events once the log has not grown for `quiet` (at most `bound`): input a program
  // queued before it ended reaches the target a little later on a busy machine.
  size_t settled_count(Ms quiet = 150ms, Ms bound = 2000ms) const;
  // Makes the target the foreground window (and waits until it is).
  void activate() const;

 private:
  Target(Process process, std::filesystem::path log) : process_(std::move(process)), log_(std::move(log)) {}
  Process process_;
  std::filesystem::path log_;
  HWND hwnd_ = nullptr;
};

}  // namespace e2e
