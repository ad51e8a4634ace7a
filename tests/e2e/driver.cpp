/*
 * Lets a test process, itself running under Wine, start SlateKeeper and helper programs and work
 * them from outside. A test fills a ProgramDir, App::start copies the executable there and waits
 * for the main window, and Control or MsgBox then read and operate its windows through messages.
 * Real keys and mouse moves go through run_unix to xdotool instead. Texts that list and tab
 * controls return through pointers pass through a RemoteBuffer in the program's memory. Errors go
 * through fail, which takes a screenshot and throws, so callers seldom check results. Programs are
 * killed when their Process object goes, and at the latest with the test process.
 */
#include "driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "support/test_seams_win.h"
#include "support/wide_win.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

// Rows {"name", id} generated from ui/controls.h.
struct ControlRow {
  // Compared as a whole by control_id, so a name with a window prefix and a slash has to be given
  // with that prefix.
  const char* name;
  int id;
};
// Searched from the start by control_id; if a name stood here twice, the first row would win.
constexpr ControlRow kControls[] = {
#include "sk/control_table.inc"
};

// Shared by run_unix, ProgramDir and Target::start, so that file and directory names made in one
// process do not repeat.
std::atomic<int> g_counter{0};

// Declared ahead because fail needs it, while its body needs Screenshots, which is defined further
// down.
void capture_screen();

// The screenshot comes before the throw because unwinding destroys the test's Process objects and
// closes their windows. The screenshot itself may call fail again through run_unix;
// Screenshots::capture then finds its pending path set and returns, which ends the recursion.
[[noreturn]] void fail(const std::string& what) {
  capture_screen();
  throw std::runtime_error(what);
}

// Has to be evaluated before another API call replaces the thread's last error. Built as part of
// fail's argument, it is read before the screenshot starts.
std::string last_error_text() { return "error " + std::to_string(GetLastError()); }

// The result is in quotes even for an empty argument, which would otherwise vanish from the
// command line.
std::wstring quote_arg(const std::wstring& arg) {
  // Windows command-line quoting: backslashes double only before a quote.
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    if (c == L'"') {
      // The run before a quote is doubled and one more backslash escapes the quote itself: one
      // backslash and a quote become three backslashes and a quote.
      out.append(slashes * 2 + 1, L'\\');
    } else {
      out.append(slashes, L'\\');
    }
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, L'\\');
  return out + L"\"";
}

// Gives the text that error messages append when the program is stuck behind a dialog, or an empty
// string when it shows none.
std::string describe_box(DWORD pid) {
  auto box = find_message_box(pid);
  if (!box) return "";
  return " (it shows a dialog \"" + box->title + "\": \"" + box->text + "\")";
}

// Makes a name fit for files. Parameterised tests have slashes in their names, which would
// otherwise be taken as directories; they become underscores, as does each byte of a non-ASCII
// character.
std::string current_test_name() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
  for (char& c : name) {
    // The cast matters: isalnum is undefined for the negative values a plain char can hold.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
  }
  return name;
}

// Starts from 0, which stays the answer if the window is gone and the call fills in nothing.
DWORD window_pid(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

// Memory inside the process that owns a window, for messages whose structures hold pointers.
class RemoteBuffer {
 public:
  // When a step fails here, the process handle is closed by hand before the throw, because the
  // destructor does not run for an object whose constructor did not finish.
  RemoteBuffer(HWND owner, size_t size) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                           FALSE, window_pid(owner));
    if (!process_) fail("OpenProcess: " + last_error_text());
    // The structures are laid out for our own architecture; a 32-bit app would need the 32-bit ones.
    BOOL ours = FALSE, theirs = FALSE;
    IsWow64Process(GetCurrentProcess(), &ours);
    IsWow64Process(process_, &theirs);
    // IsWow64Process tells a 32-bit process on a 64-bit system. If the two answers differ, pointer
    // sizes and field offsets in the structures would differ as well.
    if (ours != theirs) {
      CloseHandle(process_);
      fail("the driver and the app differ in architecture");
    }
    base_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!base_) {
      CloseHandle(process_);
      fail("VirtualAllocEx: " + last_error_text());
    }
  }
  ~RemoteBuffer() {
    // MEM_RELEASE demands a size of 0 and frees the whole block. It must come before the handle it
    // works through is closed.
    VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
    CloseHandle(process_);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  char* base() const { return base_; }
  // The remote address is valid in the other process alone and must not be dereferenced here. A
  // partial transfer counts as a failure, in read as well.
  void write(const void* remote, const void* data, size_t size) const {
    SIZE_T done = 0;
    if (!WriteProcessMemory(process_, const_cast<void*>(remote), data, size, &done) || done != size)
      fail("WriteProcessMemory: " + last_error_text());
  }
  void read(const void* remote, void* data, size_t size) const {
    SIZE_T done = 0;
    if (!ReadProcessMemory(process_, remote, data, size, &done) || done != size)
      fail("ReadProcessMemory: " + last_error_text());
  }

 private:
  HANDLE process_ = nullptr;
  char* base_ = nullptr;
};

// Asks a control for a text through a structure (LVITEMW, LVCOLUMNW, TCITEMW) placed in its process.
template <class Item>
std::string remote_item_text(const Control& control, UINT msg, WPARAM wp, Item item) {
  // The limit counts the terminating zero, so a text is cut at 4095 characters by a control that
  // terminates what it copies.
  constexpr int kChars = 4096;
  // One block serves both: the structure at its start and the text buffer straight after it.
  RemoteBuffer remote(control.hwnd(), sizeof(Item) + kChars * sizeof(wchar_t));
  auto* remote_text = reinterpret_cast<wchar_t*>(remote.base() + sizeof(Item));
  item.pszText = remote_text;
  item.cchTextMax = kChars;
  remote.write(remote.base(), &item, sizeof item);
  const wchar_t nul = 0;
  // If the control writes no text, for instance for a row that does not exist, the result is then
  // an empty string.
  remote.write(remote_text, &nul, sizeof nul);
  control.send(msg, wp, reinterpret_cast<LPARAM>(remote.base()));
  // The control may point pszText at its own copy instead of filling ours.
  remote.read(remote.base(), &item, sizeof item);
  std::wstring text(kChars, L'\0');
  remote.read(item.pszText, text.data(), kChars * sizeof(wchar_t));
  // Cuts at the first zero; the bound keeps the search inside the buffer when there is none.
  text.resize(wcsnlen(text.c_str(), kChars));
  return sk::narrow(text);
}

// A screenshot of the whole X screen for a failing test. It is taken at the first failure, while the
// test's windows still exist (its programs are gone by the end of the test), and kept only when the
// test fails: a driver error that a test expects and catches leaves nothing behind.
class Screenshots : public ::testing::EmptyTestEventListener {
 public:
  // Does nothing when a picture is already pending, so the first failure of a test is the one
  // kept, and nothing outside a test, where there is no name to file it under.
  static void capture() {
    if (!pending_.empty() || !::testing::UnitTest::GetInstance()->current_test_info()) return;
    std::error_code ec;
    fs::create_directories(dir(), ec);
    // Set before the command runs, not after: a failure inside run_unix leads back here through
    // fail and must find it filled.
    pending_ = dir() / sk::widen(current_test_name() + ".pending.png");
    // An exception from here would replace the failure being reported, so it is printed and
    // dropped.
    try {
      run_unix("/usr/bin/import -window root " + sh_quote(unix_path(pending_)));
    } catch (const std::exception& e) {
      std::printf("screenshot failed: %s\n", e.what());
    }
  }

 private:
  // Catches failed EXPECT and ASSERT checks, which do not pass through fail.
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.failed()) capture();
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    std::error_code ec;
    // A failed test that has no picture yet gets one now, though it can show just what is still on
    // the screen.
    if (info.result()->Failed()) {
      capture();
      const fs::path shot = dir() / sk::widen(current_test_name() + ".png");
      // The final name carries no process ID, so a later failure of the same test replaces the
      // earlier picture.
      fs::rename(pending_, shot, ec);
      std::printf("screenshot: %s\n", ec ? ("not saved: " + ec.message()).c_str() : unix_path(shot).c_str());
    }
    // Removes the picture of a test that passed, and one that could not be renamed. After a
    // successful rename there is nothing at this path and the error goes unheeded in ec.
    if (!pending_.empty()) fs::remove(pending_, ec);
    pending_.clear();
  }
  static fs::path dir() { return fs::path(SK_ARTIFACTS); }
  // Empty means that the running test has no picture yet; OnTestEnd clears it for the next test.
  static inline fs::path pending_;
};

void capture_screen() { Screenshots::capture(); }

// Registers the listener while static objects are initialised, so test programs linking this
// driver need no call of their own. GoogleTest takes ownership of the listener.
[[maybe_unused]] const bool g_listener_registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new Screenshots);
  return true;
}();

}  // namespace

// ---- Basics ---------------------------------------------------------------------------------------

long long qpc_us() {
  LARGE_INTEGER c, f;
  QueryPerformanceCounter(&c);
  QueryPerformanceFrequency(&f);
  // Whole seconds and the rest are scaled apart, since multiplying the raw counter by 1000000
  // could overflow. At 10000000 ticks a second, 25000003 ticks give 2 * 1000000 + 5000003 *
  // 1000000 / 10000000 = 2500000 microseconds.
  return c.QuadPart / f.QuadPart * 1000000 + c.QuadPart % f.QuadPart * 1000000 / f.QuadPart;
}

// Polls on the calling thread. The condition runs at least once even with a zero timeout, may have
// side effects such as storing what it found, and is not interrupted, so a slow one can overrun
// the timeout. What it throws reaches the caller.
bool wait_until(const std::function<bool()>& condition, Ms timeout, Ms poll) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    // One more try at the deadline, for a change that came between the check above and the look at
    // the clock.
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    Sleep(static_cast<DWORD>(poll.count()));
  }
}

std::string unix_path(const fs::path& wine_path) {
  using Fn = char*(CDECL*)(const wchar_t*);
  // Looked up once. It stays null where kernel32 does not export this Wine function, and the
  // drive-letter rule below is used instead.
  static const auto to_unix =
      reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  const std::wstring full = fs::absolute(wine_path).wstring();
  if (to_unix) {
    if (char* p = to_unix(full.c_str())) {
      std::string out = p;
      // The function returns a string from the process heap that the caller must free, hence the
      // copy first.
      HeapFree(GetProcessHeap(), 0, p);
      return out;
    }
  }
  std::string s = sk::narrow(full);
  std::replace(s.begin(), s.end(), '\\', '/');
  // Wine maps drive Z: to the Linux root by default, so Z:\tmp\a becomes /tmp/a. A path on another
  // drive cannot be translated this way and fails.
  if (s.size() >= 2 && (s[0] == 'Z' || s[0] == 'z') && s[1] == ':') return s.substr(2);
  fail("no Linux path for " + s);
}

// Binary mode keeps line ends and encoding as they are on disk. An empty file gives an empty
// string; one that cannot be opened fails the test.
std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) fail("cannot read " + sk::narrow(file.wstring()));
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string test_data(std::string_view relative) { return read_bytes(fs::path(SK_TEST_DATA) / sk::widen(relative)); }

std::string gbk(std::string_view utf8) {
  // UTF-16 never needs more units than UTF-8 has bytes, so this buffer is large enough; the call's
  // result then cuts it. A character of three bytes starts with three units and ends with one.
  std::wstring w(utf8.size(), L'\0');
  w.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(),
                                                   static_cast<int>(w.size()))));
  // Code page 936 takes at most two bytes for a unit. With empty input both conversions return 0
  // and the result is empty.
  std::string out(w.size() * 2, '\0');
  out.resize(static_cast<size_t>(WideCharToMultiByte(936, 0, w.data(), static_cast<int>(w.size()), out.data(),
                                                     static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

std::string script_file(int round, const std::vector<std::string>& tasks) {
  // The bytes are those passed in, without conversion; tasks with Chinese text would need gbk
  // around the result. Sections are numbered from 1 in the order of the tasks.
  std::string s = "[config]\r\nshuangling=x\r\nbuild_time=2024-01-02 03:04:05\r\nround=" + std::to_string(round) + "\r\n";
  for (size_t i = 0; i < tasks.size(); ++i)
    s += "[" + std::to_string(i + 1) + "]\r\ntask=" + tasks[i] + "\r\ntask_des=row\r\n";
  return s;
}

// ---- Linux programs ----------------------------------------------------------------------------------

std::string sh_quote(std::string_view arg) {
  std::string out = "'";
  for (char c : arg) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the string is closed, an escaped quote
      // added and the string opened again: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}


// Runs the command through /bin/sh and learns of its end from a status file, not from the process
// handle. Output and error output come back together. A non-zero status is returned for the caller
// to judge; failing to start or to end in time throws.
UnixResult run_unix(std::string_view shell_command, Ms timeout) {
  // Sessions side by side have wineservers of their own whose process ids repeat: the display tells
  // them apart.
  char display[32] = "";
  GetEnvironmentVariableA("DISPLAY", display, sizeof display);
  std::string session;
  // Keeps the digits alone, so a display of :99.0 puts 990 into the file names.
  for (const char* c = display; *c; ++c)
    if (*c >= '0' && *c <= '9') session += *c;
  const std::string stem = "/tmp/sk-e2e-" + session + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(g_counter++);
  const std::string out = stem + ".out", rc = stem + ".rc";
  // The status file appears complete (mv) only after the command has ended.
  const std::string script = "(" + std::string(shell_command) + ") >" + out + " 2>&1; echo $? >" + rc +
                             ".tmp; mv " + rc + ".tmp " + rc;
  // The whole script must reach the shell as one argument. This quoting is for the Windows command
  // line and comes on top of sh_quote, which callers apply to the parts the shell will read.
  std::wstring cmd = L"/bin/sh -c " + quote_arg(sk::widen(script));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    fail("cannot start /bin/sh: " + last_error_text());
  // The handles are not needed for waiting, and are closed just if the call supplied them.
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  const fs::path rc_file = sk::widen("Z:" + rc), out_file = sk::widen("Z:" + out);
  std::error_code ec;
  // The poll is short because a single key press or mouse move goes through here. On a timeout the
  // command is not stopped and its files stay behind.
  if (!wait_until([&] { return fs::exists(rc_file, ec); }, timeout, 2ms))
    fail("Linux command did not finish in time: " + std::string(shell_command));
  UnixResult result;
  // atoi stops at the line end that echo wrote after the number.
  result.status = std::atoi(read_bytes(rc_file).c_str());
  if (fs::exists(out_file, ec)) result.output = read_bytes(out_file);
  fs::remove(rc_file, ec);
  fs::remove(out_file, ec);
  return result;
}

namespace xdo {
namespace {
// Turns a failed xdotool command into a test failure that carries the tool's own output.
void run(const std::string& args) {
  const auto result = run_unix("/usr/bin/xdotool " + args);
  if (result.status != 0) fail("xdotool " + args + " failed: " + result.output);
}
}  // namespace

// Splits at white space: "alt+2" is one combination, while "Tab Return" is two presses in that
// order within one command.
void key(std::string_view keys) {
  std::string args = "key --clearmodifiers";
  std::istringstream in{std::string(keys)};
  for (std::string k; in >> k;) args += " " + sh_quote(k);
  run(args);
}
// The double dash ends the options, so a text that begins with a dash is typed and not parsed.
void type(std::string_view text) { run("type --clearmodifiers -- " + sh_quote(text)); }
void move(POINT p) { run("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y)); }
// Makes sure the pointer really moves, even if it already rests at the target. The stop on the way
// differs from the target in x: 5 when p.x is above 5, otherwise p.x + 50, so x = 3 goes by way of
// 53.
void place(POINT p) {
  move({p.x > 5 ? 5 : p.x + 50, 5});
  Sleep(100);  // seen by Wine before the pointer comes back
  move(p);
}
// Move and click share one command, which leaves no gap for another command to move the pointer in
// between.
void click(POINT p, int button, int repeat) {
  run("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click --repeat " + std::to_string(repeat) +
      " " + std::to_string(button));
}
void drag(POINT from, POINT to) {
  // Down, a few steps on the way (a drag starts once the pointer has left the press's little box),
  // up: each a command of its own, as a hand would do it.
  run("mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) + " mousedown 1");
  for (int i = 1; i <= 4; ++i) {
    Sleep(60);
    // Multiplying before dividing makes the last step land exactly on the target: from 10 to 20
    // the steps are 12, 15, 17 and 20.
    move({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
  }
  Sleep(60);
  run("mouseup 1");
}
}  // namespace xdo

// ---- Program directory ---------------------------------------------------------------------------------

ProgramDir::ProgramDir() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The test's name helps to find the directory by hand; process ID and counter keep two
  // directories of one test apart.
  path_ = fs::path(temp) / L"sk-e2e" /
          sk::widen(current_test_name() + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(g_counter++));
  std::error_code ec;
  // Process IDs are reused, so an earlier run may have left a directory of this name. Its old
  // settings would change how the program starts.
  fs::remove_all(path_, ec);
  fs::create_directories(path_);
}

ProgramDir::~ProgramDir() {
  // Keeps the files for inspection when the current test has already recorded a failure.
  if (::testing::Test::HasFailure()) {
    std::printf("program directory kept: %s\n", sk::narrow(path_.wstring()).c_str());
    return;
  }
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path ProgramDir::file(std::string_view name) const { return path_ / sk::widen(name); }

// Replaces the whole file with exactly these bytes; text for the program has to be encoded by the
// caller.
void ProgramDir::write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write " + std::string(name));
}

std::string ProgramDir::read(std::string_view name) const { return read_bytes(file(name)); }

bool ProgramDir::exists(std::string_view name) const {
  std::error_code ec;
  return fs::exists(file(name), ec);
}

// The program runs from the directory the test has filled. The first start copies it; later starts
// in the same directory reuse that file.
fs::path ProgramDir::install_exe() const {
  const fs::path exe = path_ / L"SlateKeeper.exe";
  std::error_code ec;
  if (!fs::exists(exe, ec)) fs::copy_file(fs::path(SK_EXE), exe);
  return exe;
}

// ---- Processes ---------------------------------------------------------------------------------------------

namespace {
// Every program a test starts runs in one job that dies with the test process, so a test killed on
// time-out leaves no SlateKeeper behind to refuse the next test's start as a second copy.
HANDLE test_job() {
  // Created on first use and deliberately held open: the system closes the last handle when this
  // process ends in whatever way, and that closing kills the programs inside.
  static const HANDLE job = [] {
    HANDLE h = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (h) SetInformationJobObject(h, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return h;
  }();
  return job;
}
}  // namespace

Process::Process(const fs::path& exe, const std::vector<std::wstring>& args) {
  std::wstring parameters;
  for (const auto& a : args) parameters += L" " + quote_arg(a);
  start(exe, parameters);
}

// Passes the parameters as written, unlike the constructor, which quotes each argument.
Process Process::with_parameters(const fs::path& exe, const std::wstring& parameters) {
  Process p;
  p.start(exe, L" " + parameters);
  return p;
}

void Process::start(const fs::path& exe, const std::wstring& parameters) {
  std::wstring cmd = quote_arg(exe.wstring()) + parameters;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Started suspended so that it is in the job before its first instruction; programs it starts
  // itself then belong to the job by default too.
  if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi))
    fail("cannot start " + sk::narrow(exe.wstring()) + ": " + last_error_text());
  // Without a job, or if assigning fails, the program still runs, and the destructor remains to
  // end it.
  if (test_job()) AssignProcessToJobObject(test_job(), pi.hProcess);
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);
  // The object owns this handle from here on and closes it in kill.
  process_ = pi.hProcess;
  pid_ = pi.dwProcessId;
}

Process::Process(Process&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)), pid_(std::exchange(other.pid_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // Ends the program held so far, which would otherwise run on with its handle lost.
    kill();
    process_ = std::exchange(other.process_, nullptr);
    pid_ = std::exchange(other.pid_, 0);
  }
  return *this;
}

Process::~Process() { kill(); }

bool Process::running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

// Empty stands both for still running and for no process held. With 0 ms it is a mere query, which
// App::start uses to see whether the program has already gone.
std::optional<DWORD> Process::wait_exit(Ms timeout) const {
  if (!process_ || WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
    return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

// May be called again, as the handle is cleared at the end. Afterwards wait_exit has nothing to
// ask and returns empty, so an exit code must be fetched before.
void Process::kill() {
  if (!process_) return;
  if (running()) {
    TerminateProcess(process_, 99);
    // TerminateProcess returns before the process has ended; waiting lets its windows and open
    // files go before the caller carries on.
    WaitForSingleObject(process_, 5000);
  }
  CloseHandle(process_);
  process_ = nullptr;
}

// ---- Windows and controls ------------------------------------------------------------------------------

int control_id(std::string_view name) {
  for (const auto& row : kControls) {
    if (name == row.name) return row.id;
  }
  // A misspelt name ends the test here instead of looking like a control that did not appear.
  fail("no control named " + std::string(name) + " in the control table");
}

namespace {
// Handed to the callback by address. A null class accepts windows of every class.
struct TopLevelQuery {
  DWORD pid;
  const wchar_t* cls;
  std::vector<HWND> found;
};

BOOL CALLBACK collect_top_level(HWND hwnd, LPARAM lp) {
  auto& q = *reinterpret_cast<TopLevelQuery*>(lp);
  // Returning TRUE means go on with the enumeration, so hidden windows and those of other
  // processes are just passed over.
  if (window_pid(hwnd) != q.pid || !IsWindowVisible(hwnd)) return TRUE;
  if (q.cls) {
    wchar_t cls[256] = {};
    GetClassNameW(hwnd, cls, 256);
    if (std::wcscmp(cls, q.cls) != 0) return TRUE;
  }
  q.found.push_back(hwnd);
  return TRUE;
}

struct DescendantQuery {
  int id;
  std::vector<HWND> found;
};

BOOL CALLBACK collect_descendant(HWND hwnd, LPARAM lp) {
  auto& q = *reinterpret_cast<DescendantQuery*>(lp);
  // Hidden windows are collected too, since controls on a page not in front still have to be
  // found.
  if (GetDlgCtrlID(hwnd) == q.id) q.found.push_back(hwnd);
  return TRUE;
}
}  // namespace

std::vector<HWND> top_level_windows(DWORD pid, const wchar_t* window_class) {
  TopLevelQuery query{pid, window_class, {}};
  EnumWindows(collect_top_level, reinterpret_cast<LPARAM>(&query));
  return query.found;
}

// Searches all levels below the root, not just direct children. An ID found twice fails, as
// picking one could operate the wrong control; no match gives null and leaves waiting to the
// caller.
HWND find_descendant(HWND root, int id) {
  DescendantQuery query{id, {}};
  EnumChildWindows(root, collect_descendant, reinterpret_cast<LPARAM>(&query));
  if (query.found.size() > 1) fail(std::to_string(query.found.size()) + " windows share control ID " + std::to_string(id));
  return query.found.empty() ? nullptr : query.found.front();
}

std::string window_text(HWND hwnd) { return Control(hwnd).text(); }

static BOOL CALLBACK collect_shown_tooltip(HWND hwnd, LPARAM lp) {
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  if (IsWindowVisible(hwnd) && _wcsicmp(cls, L"tooltips_class32") == 0)
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
  return TRUE;
}

// Looks at the tooltips of all processes, so a balloon left by another program is included.
std::vector<std::string> balloon_texts() {
  std::vector<HWND> tips;
  EnumWindows(collect_shown_tooltip, reinterpret_cast<LPARAM>(&tips));
  std::vector<std::string> texts;
  for (HWND tip : tips) texts.push_back(window_text(tip));
  return texts;
}

// Needs the complete text to match; a balloon that merely contains it does not count.
bool wait_balloon(std::string_view text, Ms timeout) {
  return wait_until(
      [&] {
        for (const std::string& t : balloon_texts())
          if (t == text) return true;
        return false;
      },
      timeout, 50ms);
}

Control::Control(HWND hwnd, std::string name) : hwnd_(hwnd), name_(std::move(name)) {
  if (name_.empty()) name_ = "window " + std::to_string(reinterpret_cast<UINT_PTR>(hwnd));
}

// Waits until the window's thread has handled the message, or fails. A message whose handler opens
// a modal box is not answered until the box closes, so such actions go through post.
LRESULT Control::send(UINT msg, WPARAM wp, LPARAM lp, Ms timeout) const {
  DWORD_PTR result = 0;
  // Cleared because the call can fail without setting an error, and an old code would then be
  // reported.
  SetLastError(0);
  // The return value tells just whether the message was answered; the control's own answer, which
  // may well be 0, is in result.
  if (!SendMessageTimeoutW(hwnd_, msg, wp, lp, SMTO_NORMAL, static_cast<UINT>(timeout.count()), &result)) {
    const DWORD error = GetLastError();
    fail(name_ + ": message 0x" + [&] {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%X", msg);
      return std::string(hex);
    }() + (error == ERROR_TIMEOUT ? " not answered in time" : " failed, error " + std::to_string(error)) +
         describe_box(window_pid(hwnd_)));
  }
  return static_cast<LRESULT>(result);
}

// Returns once the message is queued, before the program has acted on it, so the effect must be
// waited for.
void Control::post(UINT msg, WPARAM wp, LPARAM lp) const {
  if (!PostMessageW(hwnd_, msg, wp, lp)) fail(name_ + ": PostMessage failed, " + last_error_text());
}

std::string Control::text() const {
  const auto length = send(WM_GETTEXTLENGTH);
  // Windows carries WM_GETTEXT texts between processes itself, so a local buffer will do. The text
  // may change between the two messages; the shorter of the reported length and the first zero is
  // kept.
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  const auto got = send(WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  buffer.resize(std::min(static_cast<size_t>(got), wcsnlen(buffer.c_str(), buffer.size())));
  return sk::narrow(buffer);
}

void Control::set_text(std::string_view utf8) const {
  const std::wstring wide = sk::widen(utf8);
  if (!send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()))) fail(name_ + ": WM_SETTEXT refused");
}

// The third state of a three-state box counts as not checked.
bool Control::checked() const { return send(BM_GETCHECK) == BST_CHECKED; }
// Reads the control's own style and ignores its parents, so it can be true on a page that is
// hidden. visible below needs the parents to be visible too.
bool Control::shown() const { return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }
bool Control::visible() const { return IsWindowVisible(hwnd_) != FALSE; }
bool Control::enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }

RECT Control::screen_rect() const {
  RECT r{};
  if (!GetWindowRect(hwnd_, &r)) fail(name_ + ": GetWindowRect failed");
  return r;
}

POINT Control::screen_center() const {
  const RECT r = screen_rect();
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Control::click() const { send(BM_CLICK); }
// For buttons that open a message box: click would be held up until the box had closed.
void Control::post_click() const { post(BM_CLICK); }

// Setting a selection by message does not notify the parent as a user's choice does, so the
// program would not react. This sends the notification, with the ID in the low word and the code
// in the high word.
void Control::notify_parent(WORD code) const {
  Control parent(GetParent(hwnd_), name_ + "'s parent");
  parent.send(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), code), reinterpret_cast<LPARAM>(hwnd_));
}

int Control::combo_count() const { return static_cast<int>(send(CB_GETCOUNT)); }
int Control::combo_selection() const { return static_cast<int>(send(CB_GETCURSEL)); }

std::vector<std::string> Control::combo_items() const {
  std::vector<std::string> items;
  const int n = combo_count();
  for (int i = 0; i < n; ++i) {
    const auto length = send(CB_GETLBTEXTLEN, i);
    if (length == CB_ERR) fail(name_ + ": no item " + std::to_string(i));
    // One more than the length, for the zero that CB_GETLBTEXT writes as well.
    std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
    send(CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(wcsnlen(buffer.c_str(), buffer.size()));
    items.push_back(sk::narrow(buffer));
  }
  return items;
}

void Control::select_combo(int index) const {
  // The control returns the index it selected. Passing -1 clears the selection and also passes
  // this test, since the answer is then -1.
  if (send(CB_SETCURSEL, index) != index) fail(name_ + ": no item " + std::to_string(index));
  notify_parent(CBN_SELCHANGE);
}

// For choices that make the program open a message box: the selection is set at once, the parent's
// reaction is left running.
void Control::post_select_combo(int index) const {
  if (send(CB_SETCURSEL, index) != index) fail(name_ + ": no item " + std::to_string(index));
  PostMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(hwnd_));
}

std::vector<std::string> list_rows(const Control& list) {
  std::vector<std::string> out;
  // The first two columns joined by a bar, so a whole list can be compared in one assertion.
  for (int r = 0; r < list.list_count(); ++r) out.push_back(list.list_cell(r, 0) + "|" + list.list_cell(r, 1));
  return out;
}

// Coordinates are those of the screen, so the result is what is seen there, whichever window drew
// it. A point off the screen gives CLR_INVALID.
COLORREF screen_pixel(POINT p) {
  HDC dc = GetDC(nullptr);
  const COLORREF c = GetPixel(dc, p.x, p.y);
  ReleaseDC(nullptr, dc);
  return c;
}

int Control::list_count() const { return static_cast<int>(send(LVM_GETITEMCOUNT)); }

int Control::list_column_count() const {
  // A list view has no message for its number of columns; its header control does.
  Control header(reinterpret_cast<HWND>(send(LVM_GETHEADER)), name_ + "'s header");
  return static_cast<int>(header.send(HDM_GETITEMCOUNT));
}

// The row travels in the message's wParam and just the column in the structure.
std::string Control::list_cell(int row, int column) const {
  LVITEMW item{};
  item.iSubItem = column;
  return remote_item_text(*this, LVM_GETITEMTEXTW, row, item);
}

void Control::select_list_row(int row) const {
  // The row alone, also in a list that takes several: the others are cleared first.
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  RemoteBuffer remote(hwnd_, sizeof item);
  remote.write(remote.base(), &item, sizeof item);
  // The state is still 0 while the mask names both bits, which clears them; index -1 applies it to
  // all rows.
  send(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(remote.base()));
  // A negative row therefore leaves the list with nothing selected.
  if (row < 0) return;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  remote.write(remote.base(), &item, sizeof item);
  send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.base()));
}

int Control::list_selection() const {
  // Starting from -1 includes row 0 in the search. The first selected row is returned, or -1 for
  // none.
  return static_cast<int>(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::string Control::list_column_title(int column) const {
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT;
  return remote_item_text(*this, LVM_GETCOLUMNW, column, col);
}

int Control::tab_count() const { return static_cast<int>(send(TCM_GETITEMCOUNT)); }
int Control::tab_selection() const { return static_cast<int>(send(TCM_GETCURSEL)); }

std::string Control::tab_title(int index) const {
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  return remote_item_text(*this, TCM_GETITEMW, index, item);
}

std::vector<std::string> Control::tab_titles() const {
  std::vector<std::string> titles;
  for (int i = 0, n = tab_count(); i < n; ++i) titles.push_back(tab_title(i));
  return titles;
}

HWND foreground_window() { return GetForegroundWindow(); }

void activate(HWND hwnd) {
  // The foreground changes at once; the window's own thread activates and focuses it a moment later,
  // and a key pressed in between is lost. So wait for that thread too.
  const auto done = [&] {
    // Asks about the window's own thread, since focus is kept per thread and GetFocus would answer
    // for the caller's.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetForegroundWindow() == hwnd && GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info) &&
           info.hwndActive == hwnd && info.hwndFocus != nullptr;
  };
  // Wine's SetForegroundWindow from another process neither raises the window, as Windows does, nor
  // moves the X input focus to it, so the X server would still send the keys to the window before
  // (where they are lost). Raise it ourselves and focus its X window.
  // A window it owns (the welcome window, a dialog) always stays above it and does not count.
  const auto owned = [&](HWND w) {
    // Follows the chain of owners up, so a dialog opened by a dialog of this window is accepted as
    // well.
    for (HWND o = GetWindow(w, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
      if (o == hwnd) return true;
    return false;
  };
  const auto in_front = [&] {
    for (HWND w = GetWindow(hwnd, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
      // Hidden windows do not cover anything, and topmost ones stay above whatever is raised, so
      // neither stands in the way.
      if (IsWindowVisible(w) && !(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) && !owned(w)) return false;
    }
    return true;
  };
  // A window shown or clicked just before may still be activated by Wine a moment later and take the
  // focus back: the window must keep it for a while before the caller goes on.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Changes just the stacking order; activation is left to the next call.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetForegroundWindow(hwnd);
    // The property holds the X window's number. Where it is missing, the step is skipped.
    if (const auto xid = reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"__wine_x11_whole_window")))
      run_unix("/usr/bin/xdotool windowfocus --sync " + std::to_string(xid));
    if (!wait_until([&] { return done() && in_front(); }, 2000ms))
      fail("window " + std::to_string(reinterpret_cast<UINT_PTR>(hwnd)) + " could not be activated");
    // The answer shows that the window's thread is handling messages again.
    Control(hwnd).send(WM_NULL);
    // Waits for the opposite: true means the focus was lost within 200 ms and another round is
    // due, false means it was held all that time.
    if (!wait_until([&] { return !done(); }, 200ms)) return;  // kept it
  }
  fail("window " + std::to_string(reinterpret_cast<UINT_PTR>(hwnd)) + " keeps losing the focus");
}

// Walks down the stacking order from the upper window. Both must be siblings, such as two
// top-level windows; a window is not above itself.
bool is_above(HWND upper, HWND lower) {
  for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == lower) return true;
  }
  return false;
}

// ---- Message boxes ---------------------------------------------------------------------------------------

void MsgBox::press(int button) const {
  // The button is clicked by a posted message, so the call does not hang if the program reacts
  // with another box. A dialog without a button of this ID gets the command it would have sent.
  if (HWND b = GetDlgItem(hwnd, button)) {
    Control(b, title + " button").post_click();
  } else {
    Control(hwnd, title).post(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  }
  // 0xFFFF is the ID of the text in a message box. Just for dialogs with such a text does this
  // wait for the closing, and running out of time raises no error.
  if (GetDlgItem(hwnd, 0xFFFF)) wait_until([h = hwnd] { return !IsWindow(h); });
}

std::optional<MsgBox> find_message_box(DWORD pid, std::string_view title) {
  for (HWND hwnd : top_level_windows(pid, L"#32770")) {
    MsgBox box;
    box.hwnd = hwnd;
    try {
      box.title = window_text(hwnd);
      // An empty title takes the first dialog found, which describe_box relies on to report an
      // unexpected one.
      if (!title.empty() && box.title != title) continue;
      if (HWND text = GetDlgItem(hwnd, 0xFFFF)) box.text = window_text(text);
    } catch (const std::exception&) {
      continue;  // a box closing while we read it
    }
    return box;
  }
  return std::nullopt;
}

MsgBox wait_message_box(DWORD pid, std::string_view title, Ms timeout) {
  std::optional<MsgBox> box;
  // The assignment inside the condition keeps the box that was found, which spares a second search
  // in which it might have gone.
  if (!wait_until([&] { return (box = find_message_box(pid, title)).has_value(); }, timeout)) {
    // Another dialog in the way is often the reason, so its title and text go into the error.
    auto other = find_message_box(pid);
    fail("no message box \"" + std::string(title) + "\" appeared" +
         (other ? " (there is \"" + other->title + "\": \"" + other->text + "\")" : ""));
  }
  return *box;
}

// ---- SlateKeeper ---------------------------------------------------------------------------------------------

namespace {

// The session's desktop (Wine's explorer with its taskbar) has been seen gone under load, and then no
// program can make its window. Started again here, once, with a line saying so; false when it was
// there all along or does not come back.
bool restart_missing_desktop() {
  // The taskbar's window stands for the desktop as a whole.
  if (FindWindowW(L"Shell_TrayWnd", nullptr)) return false;
  std::printf("[driver] the session's desktop was gone: starting it again\n");
  std::fflush(stdout);
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  std::wstring command = L"explorer.exe /desktop=Default,1280x1024";
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return wait_until([] { return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr; }, 10000ms);
}

}  // namespace

// Every start passes the switch that lets the program read the tests' seams (support/test_seams_win.h).
// A desktop gone since the last test is started again first: without it the program can show nothing.
App App::launch(const ProgramDir& dir) {
  // The result does not matter here; start makes the one decision that depends on it.
  restart_missing_desktop();
  return App(Process(dir.install_exe(), {std::wstring(sk::kTestSeamsSwitch)}));
}

App App::start(const ProgramDir& dir, Ms timeout) {
  // A copy left running (also one hidden in the tray) would make this one refuse to start.
  if (HWND other = FindWindowW(kMainWindowClass, nullptr))
    fail("another SlateKeeper is already running (process " + std::to_string(window_pid(other)) + ")");
  App app = launch(dir);
  // A second try is made just when the program has exited without a window and the desktop had to
  // be restarted. The order counts, because the last call restarts it as a side effect. An exit
  // code of 0 also counts as exited, since the test is whether a code exists.
  if (!app.wait_main_window(timeout) && app.wait_exit(0ms) && restart_missing_desktop()) app = launch(dir);
  if (!app.wait_main_window(timeout)) {
    const auto code = app.wait_exit(0ms);
    fail("SlateKeeper showed no main window" +
         (code ? " (it exited with code " + std::to_string(*code) + ")" : describe_box(app.pid())));
  }
  // The window can exist before its thread reads input. Waiting for idle and then for an answered
  // message means the first action of a test is not sent into a program still starting.
  WaitForInputIdle(app.process_.handle(), static_cast<DWORD>(timeout.count()));
  app.sync();
  return app;
}

bool App::wait_main_window(Ms timeout) {
  wait_until(
      [&] {
        const auto windows = top_level_windows(pid(), kMainWindowClass);
        if (!windows.empty()) main_ = windows.front();
        // Gives up early when the program has exited, instead of using up the timeout.
        return main_ || !running();
      },
      timeout);
  return main_ != nullptr;
}

HWND App::main_window() const {
  if (!main_) fail("SlateKeeper has no main window");
  return main_;
}

Control App::control(std::string_view name, Ms timeout) const {
  const int id = control_id(name);
  // The quick look first spares the request to the program when the control already exists.
  HWND found = find_descendant(main_window(), id);
  if (!found) {
    // Pages other than the first are made when first used: ask for this control's page.
    static const UINT make = RegisterWindowMessageW(sk::kMakeControlMessage);
    DWORD_PTR made = 0;
    // The answer is not used: whether the control now exists is settled by the search below.
    SendMessageTimeoutW(main_window(), make, static_cast<WPARAM>(id), 0, SMTO_NORMAL, 5000, &made);
  }
  if (!found && !wait_until([&] { return (found = find_descendant(main_window(), id)) != nullptr; }, timeout))
    fail("control " + std::string(name) + " (ID " + std::to_string(id) + ") not found in the main window");
  return Control(found, std::string(name));
}

// A caption read without a message: some windows of a process (its input-method window) refuse
// messages from other processes.
static std::string caption_of(HWND w) {
  wchar_t text[512];
  const int n = InternalGetWindowText(w, text, 512);
  // The limit includes the zero, so captions are compared on at most 511 characters.
  return sk::narrow(std::wstring(text, static_cast<size_t>(std::max(n, 0))));
}

HWND App::wait_window(std::string_view caption, Ms timeout) const {
  HWND found = nullptr;
  auto look = [&] {
    // The comparison is exact and covers all visible top-level windows of the program, dialogs
    // among them.
    for (HWND w : top_level_windows(pid()))
      if (caption_of(w) == caption) return (found = w) != nullptr;
    return false;
  };
  if (!wait_until(look, timeout)) fail("no window \"" + std::string(caption) + "\" appeared");
  return found;
}

bool App::has_window(std::string_view caption) const {
  for (HWND w : top_level_windows(pid()))
    if (caption_of(w) == caption) return true;
  return false;
}

// Unlike control, this sends no request to make a page, so the window has to create the control by
// itself.
Control App::control_in(HWND window, std::string_view name, Ms timeout) const {
  const int id = control_id(name);
  HWND found = nullptr;
  if (!wait_until([&] { return (found = find_descendant(window, id)) != nullptr; }, timeout))
    fail("control " + std::string(name) + " (ID " + std::to_string(id) + ") not found in window \"" +
         caption_of(window) + "\"");
  return Control(found, std::string(name));
}

void App::close() const {
  // Posted because the program may answer with a question; a sent message would then wait for an
  // answer that is given just afterwards.
  window().post(WM_CLOSE);
  decline_unsaved_question();
}

void App::decline_unsaved_question() const {
  wait_until(
      [&] {
        if (!running()) return true;
        const auto box = message_box("霜岭软件提醒");
        // Title and text must both match, so other boxes under the same title are left for the
        // test to handle.
        if (!box || box->text != "当前脚本已修改，是否保存？") return false;
        box->press(IDNO);
        return true;
      },
      3000ms, 20ms);
}

// Returns when the program's UI thread answers. A sent message is handled ahead of posted ones, so
// this is no proof that an earlier post has been dealt with.
void App::sync() const { window().send(WM_NULL); }

// ---- sk_target.exe --------------------------------------------------------------------------------------------------

bool Event::has(std::string_view key) const {
  return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == key; });
}

// With a repeated key the first value counts; a missing one fails the test instead of passing as
// 0.
long long Event::at(std::string_view key) const {
  for (const auto& [k, v] : fields) {
    if (k == key) return v;
  }
  fail("event " + kind + " has no field " + std::string(key));
}

std::vector<Event> TargetLog::parse(std::string_view text) {
  std::vector<Event> events;
  size_t start = 0;
  // Takes just lines with a line end, since the log is read while being written. From "12 ready
  // hwnd=5", a line end and "13 mo" comes one event; the rest is read complete next time.
  for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
    std::istringstream line{std::string(text.substr(start, end - start))};
    Event e;
    if (!(line >> e.t_us >> e.kind)) fail("bad target log line: " + std::string(text.substr(start, end - start)));
    for (std::string field; line >> field;) {
      const auto eq = field.find('=');
      if (eq == std::string::npos) fail("bad target log field: " + field);
      e.fields.emplace_back(field.substr(0, eq), std::stoll(field.substr(eq + 1)));
    }
    events.push_back(std::move(e));
  }
  return events;
}

std::vector<Event> TargetLog::read(const fs::path& file) {
  std::error_code ec;
  // The target may not have created its log yet, which counts as no events so that polling can go
  // on.
  if (!fs::exists(file, ec)) return {};
  return parse(read_bytes(file));
}

std::vector<Event> only(const std::vector<Event>& events, std::initializer_list<std::string_view> kinds) {
  std::vector<Event> out;
  for (const auto& e : events) {
    if (std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end()) out.push_back(e);
  }
  return out;
}

Target Target::start(const ProgramDir& dir, const TargetOptions& options, Ms timeout) {
  restart_missing_desktop();  // as for the program: without it the target shows no window
  // The counter gives several targets in one program directory a log each.
  const fs::path log = dir.file("target-" + std::to_string(g_counter++) + ".log");
  std::vector<std::wstring> args{L"--log", log.wstring()};
  if (options.rect) {
    const RECT& r = *options.rect;
    args.push_back(L"--rect");
    // The four fields go over in order without conversion: RECT{170, 40, 140, 100} becomes
    // 170,40,140,100.
    args.push_back(std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," +
                   std::to_wstring(r.bottom));
  }
  if (options.controls) args.push_back(L"--controls");
  if (!options.title.empty()) {
    args.push_back(L"--title");
    args.push_back(sk::widen(options.title));
  }
  // Zero means no hotkey. The key code goes over as a decimal number, so '3' is sent as 51.
  if (options.hotkey_vk) {
    args.push_back(L"--hotkey");
    args.push_back(std::to_wstring(options.hotkey_vk));
  }
  Target target(Process(fs::path(SK_TARGET_EXE), args), log);
  const auto events = target.wait_events(
      [](const std::vector<Event>& ev) { return !only(ev, {"ready"}).empty(); }, timeout);
  // The target reports its window in the ready event, which saves searching by title, where two
  // targets could share one.
  target.hwnd_ = reinterpret_cast<HWND>(static_cast<UINT_PTR>(only(events, {"ready"}).front().at("hwnd")));
  return target;
}

Process Target::show_box(std::string_view title, std::string_view text) {
  // The box belongs to a process of its own and disappears when the returned object is destroyed.
  return Process(fs::path(SK_TARGET_EXE), {L"--box", sk::widen(title), sk::widen(text)});
}

std::vector<Event> Target::wait_events(const std::function<bool(const std::vector<Event>&)>& done,
                                       Ms timeout) const {
  std::vector<Event> events;
  // Each poll reads the log from its beginning, so the condition sees all events so far and has to
  // count or filter them itself. The last reading is kept for the error text and the result.
  if (!wait_until([&] { return done(events = this->events()); }, timeout)) {
    std::string dump;
    for (const auto& e : events) {
      dump += "\n  " + std::to_string(e.t_us) + " " + e.kind;
      for (const auto& [k, v] : e.fields) dump += " " + k + "=" + std::to_string(v);
    }
    fail("sk_target did not log the expected events in time; it logged:" + dump);
  }
  return events;
}

size_t Target::settled_count(Ms quiet, Ms bound) const {
  // Watches the number of events of all kinds in the log.
  return settled([&] { return events().size(); }, quiet, bound);
}

// The namespace is needed, because inside the class the plain name means this method itself.
void Target::activate() const { e2e::activate(hwnd_); }

}  // namespace e2e
