// Our updater: started by the product's update launcher with the updater command line (net/update.h).
// Waits for the target program to end, downloads the new file beside it, keeps it only when it is
// complete, matches the published md5 and is a Windows executable of our architecture, swaps it in
// keeping the old file until the new one is in place, and starts it on "-start:[1]".
// Every failure leaves the installed program as it was, says so in a box ("升级失败：…，原程序未改变。")
// and starts the old program again. Every wait is bounded (net/update.h: kUpdater*), the whole
// download from outside the blocking reads, and no temporary file outlives a failure.
#include <windows.h>
#include <tlhelp32.h>
#include <wininet.h>

#include <new>

#include "net/update.h"
#include "net/wininet_waits_win.h"

namespace {

using namespace sk::net;

constexpr ULONGLONG kTargetExitMs = 30000;  // the program was told to exit before we started
constexpr DWORD kPollMs = 100;              // how often the download's bounds are looked at
constexpr wchar_t kTitle[] = L"霜岭软件升级";
constexpr int kPathChars = 2048;
constexpr wchar_t kTempPrefix[] = L"sku";  // GetTempFileNameW makes "sku<hex>.tmp"
constexpr char kTimedOut[] = "下载超时（服务器没有及时送达新版本）";
#if defined(__x86_64__) || defined(_M_X64)
constexpr uint16_t kOurMachine = 0x8664;  // IMAGE_FILE_MACHINE_AMD64
#else
constexpr uint16_t kOurMachine = 0x014C;  // IMAGE_FILE_MACHINE_I386
#endif

// UTF-8 -> a wide buffer of kPathChars; false when it does not fit. No std::string keeps us tiny.
bool widen(std::string_view s, wchar_t* out) {
  const int n = s.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out, kPathChars - 1);
  if (n == 0 && !s.empty()) return false;
  out[n] = 0;
  return true;
}

bool exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// The program being updated; `known` once the command named a plain file in a directory.
struct Program {
  bool known = false;
  bool start_after = false;  // "-start:[1]"
  wchar_t dir[kPathChars];
  wchar_t path[2 * kPathChars];
  wchar_t backup[2 * kPathChars + 8];  // path + ".old": the old program while the new one moves in
};
Program program;

bool start_program() {
  static wchar_t cmd[2 * kPathChars + 4];
  lstrcpyW(cmd, L"\"");
  lstrcatW(cmd, program.path);
  lstrcatW(cmd, L"\"");
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.path, cmd, nullptr, nullptr, FALSE, 0, nullptr, program.dir, &si, &pi)) return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

// The failure box, then the old program again (when the command asked for a start and the program
// is known to have ended: `restart`).
int fail(const char* reason, int code, bool restart = true) {
  static char text[1024];
  static wchar_t wide[1024];
  updater_failure_text(reason, text, sizeof text);
  if (!MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 1024)) lstrcpyW(wide, L"升级失败，原程序未改变。");
  MessageBoxW(nullptr, wide, kTitle, MB_ICONWARNING | MB_SETFOREGROUND);
  if (restart && program.known && program.start_after && exists(program.path)) start_program();
  return code;
}

// Waits, bounded, until no process runs from `target` (compared by full image path).
bool wait_target_exit(const wchar_t* target) {
  const ULONGLONG deadline = GetTickCount64() + kTargetExitMs;
  for (;;) {
    bool running = false;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return true;
    PROCESSENTRY32W entry{sizeof entry};
    for (BOOL ok = Process32FirstW(snap, &entry); ok && !running; ok = Process32NextW(snap, &entry)) {
      HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID);
      if (!p) continue;
      wchar_t image[MAX_PATH * 2];
      DWORD size = MAX_PATH * 2;
      if (QueryFullProcessImageNameW(p, 0, image, &size) && lstrcmpiW(image, target) == 0) {
        running = true;
        const ULONGLONG now = GetTickCount64();
        if (now < deadline) WaitForSingleObject(p, static_cast<DWORD>(deadline - now));
      }
      CloseHandle(p);
    }
    CloseHandle(snap);
    if (!running) return true;
    if (GetTickCount64() >= deadline) return false;
  }
}

// What an earlier run may have left: its temporary downloads, and an old program that was moved
// aside when the run ended between the two moves of the swap.
void clean_up_earlier_runs() {
  if (!exists(program.path) && exists(program.backup)) MoveFileExW(program.backup, program.path, MOVEFILE_WRITE_THROUGH);
  else if (exists(program.backup)) DeleteFileW(program.backup);
  static wchar_t pattern[kPathChars + 16], file[2 * kPathChars];
  lstrcpyW(pattern, program.dir);
  lstrcatW(pattern, L"\\");
  lstrcatW(pattern, kTempPrefix);
  lstrcatW(pattern, L"*.tmp");
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    lstrcpyW(file, program.dir);
    lstrcatW(file, L"\\");
    lstrcatW(file, found.cFileName);
    DeleteFileW(file);  // one still open elsewhere stays
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// ---- The download -------------------------------------------------------------------------------

struct Net {
  HINTERNET h = nullptr;
  ~Net() {
    if (h) InternetCloseHandle(h);
  }
};

void bound_waits(HINTERNET h) { bound_wininet_waits(h, kUpdaterNetTimeoutMs); }

// Shared by the main thread, which watches the bounds, and the download thread, which may be left
// blocked in a read when they run out. The file is touched only under the lock and never once
// `abandoned` is set, so the main thread can close and delete it at once.
struct Download {
  const wchar_t* url = nullptr;
  HANDLE file = INVALID_HANDLE_VALUE;
  CRITICAL_SECTION lock;
  bool abandoned = false;
  volatile LONG received = 0;  // at most kUpdaterMaxBytes
  // Written by the download thread before it ends; read only after it has.
  const char* failure = nullptr;  // the request's own failure (no answer, an error status, ...)
  DownloadEnd end;
  Md5 md5;
  char head[kExecutableHeadBytes];
  size_t head_size = 0;
};
// At namespace scope: a function's static would bring the runtime's guard and exception code along.
Download the_download;

// The announced length, when the answer has a Content-Length of digits.
bool announced_length(HINTERNET request, uint64_t& length) {
  wchar_t text[32];
  DWORD size = sizeof text;
  if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr) || !text[0]) return false;
  length = 0;
  for (const wchar_t* c = text; *c; ++c) {
    if (*c < L'0' || *c > L'9' || length > kUpdaterMaxBytes) return false;
    length = length * 10 + static_cast<uint64_t>(*c - L'0');
  }
  return true;
}

// Whether a call that failed, begun at `asked`, ran into its time-out: WinInet says so with
// ERROR_INTERNET_TIMEOUT, Wine's with other codes, so the time it took counts too.
bool timed_out(ULONGLONG asked) {
  return GetLastError() == ERROR_INTERNET_TIMEOUT || GetTickCount64() - asked + 500 >= kUpdaterNetTimeoutMs;
}

// Certificates are verified (no security flag is loosened), redirects are not followed (a download
// cannot drop to plain http or move elsewhere), nothing goes to the Internet cache.
DWORD WINAPI download_thread(void* p) {
  Download& d = *static_cast<Download*>(p);
  static wchar_t host[256], object[2 * kPathChars], extra[kPathChars];
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = 256;
  parts.lpszUrlPath = object;
  parts.dwUrlPathLength = kPathChars;
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = kPathChars;
  if (!InternetCrackUrlW(d.url, 0, 0, &parts) || !host[0]) {
    d.failure = "下载地址无法识别";
    return 0;
  }
  if (!object[0]) lstrcpyW(object, L"/");
  for (wchar_t* c = extra; *c; ++c)
    if (*c == L'#') *c = 0;  // the fragment is the page's, never sent
  lstrcatW(object, extra);
  d.failure = "无法连接升级服务器";
  Net session{InternetOpenW(L"SlateKeeperUpdater", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)};
  if (!session.h) return 0;
  bound_waits(session.h);
  Net connection{InternetConnectW(session.h, host, parts.nPort, L"", L"", INTERNET_SERVICE_HTTP, 0, 0)};
  if (!connection.h) return 0;
  const bool https = parts.nScheme == INTERNET_SCHEME_HTTPS;
  Net request{HttpOpenRequestW(connection.h, L"GET", object, L"HTTP/1.1", nullptr, nullptr,
                               INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                                   INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_COOKIES |
                                   (https ? INTERNET_FLAG_SECURE : 0),
                               0)};
  if (!request.h) return 0;
  bound_waits(request.h);  // the session's are not inherited everywhere (Wine)
  ULONGLONG asked = GetTickCount64();
  if (!HttpSendRequestW(request.h, nullptr, 0, nullptr, 0)) {
    if (timed_out(asked)) d.failure = kTimedOut;
    return 0;
  }
  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoW(request.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
      status != 200) {
    d.failure = "升级服务器没有提供新版本";
    return 0;
  }
  d.end.announced = announced_length(request.h, d.end.announced_bytes);
  if (d.end.announced && d.end.announced_bytes > kUpdaterMaxBytes) {
    d.failure = "新版本过大";
    return 0;
  }
  d.failure = nullptr;
  static char chunk[16384];
  for (;;) {
    // Only what has arrived is read, so a trickling server cannot hold one read for a whole buffer.
    DWORD available = 0, got = 0;
    asked = GetTickCount64();
    const DWORD want = !InternetQueryDataAvailable(request.h, &available, 0, 0) ? 0
                       : available == 0                                      ? 1
                       : available < sizeof chunk                            ? available
                                                                             : sizeof chunk;
    if (want == 0 || !InternetReadFile(request.h, chunk, want, &got)) {
      if (timed_out(asked)) d.failure = kTimedOut;
      return 0;  // no clean end
    }
    if (got == 0) {
      d.end.clean_end = true;
      return 0;
    }
    if (d.end.received + got > kUpdaterMaxBytes) {
      d.failure = "新版本过大";
      return 0;
    }
    EnterCriticalSection(&d.lock);
    if (d.abandoned) {
      LeaveCriticalSection(&d.lock);
      return 0;
    }
    DWORD written = 0;
    const bool ok = WriteFile(d.file, chunk, got, &written, nullptr) && written == got;
    LeaveCriticalSection(&d.lock);
    if (!ok) {
      d.failure = "无法在程序目录中写入文件";
      return 0;
    }
    d.md5.update(std::string_view(chunk, got));
    for (DWORD i = 0; i < got && d.head_size < sizeof d.head; ++i) d.head[d.head_size++] = chunk[i];
    d.end.received += got;
    InterlockedExchange(&d.received, static_cast<LONG>(d.end.received));
  }
}

// Runs the download on its own thread and watches its bounds from here: when they run out, the
// file is closed and deleted at once, whatever the thread is blocked in. nullptr: downloaded (the
// file closed, the checks still to come).
const char* download(Download& d, const wchar_t* fresh) {
  InitializeCriticalSection(&d.lock);
  HANDLE thread = CreateThread(nullptr, 0, &download_thread, &d, 0, nullptr);
  if (!thread) {
    CloseHandle(d.file);
    return "无法开始下载";
  }
  const ULONGLONG started = GetTickCount64();
  bool ended = false;
  while (!ended) {
    ended = WaitForSingleObject(thread, kPollMs) == WAIT_OBJECT_0;
    if (!ended && !download_in_time(GetTickCount64() - started, static_cast<uint64_t>(InterlockedCompareExchange(&d.received, 0, 0))))
      break;
  }
  if (!ended) {
    // The thread may stay blocked in a read; it never touches the file again, and ends with us.
    EnterCriticalSection(&d.lock);
    d.abandoned = true;
    CloseHandle(d.file);
    DeleteFileW(fresh);
    LeaveCriticalSection(&d.lock);
    CloseHandle(thread);
    return kTimedOut;
  }
  CloseHandle(thread);
  DeleteCriticalSection(&d.lock);
  const bool flushed = FlushFileBuffers(d.file);
  CloseHandle(d.file);
  if (d.failure) return d.failure;
  if (!flushed) return "无法在程序目录中写入文件";
  return nullptr;
}

// The new file takes the program's place; the old one stays as the backup until the new one runs.
bool swap_in(const wchar_t* fresh) {
  const bool had_program = exists(program.path);
  if (had_program && !MoveFileExW(program.path, program.backup, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return false;
  if (!MoveFileExW(fresh, program.path, MOVEFILE_WRITE_THROUGH)) {
    if (had_program) MoveFileExW(program.backup, program.path, MOVEFILE_WRITE_THROUGH);
    return false;
  }
  return true;
}

// The swap undone: the new file goes, the backup comes back.
void swap_back() {
  if (!exists(program.backup)) return;
  DeleteFileW(program.path);
  MoveFileExW(program.backup, program.path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace

// The process heap instead of the C++ runtime's allocator, whose failure path brings the exception
// machinery along; nothing here allocates much, and running out ends the process.
void* operator new(size_t n) {
  void* p = HeapAlloc(GetProcessHeap(), 0, n ? n : 1);
  if (!p) ExitProcess(9);
  return p;
}
void operator delete(void* p) noexcept { HeapFree(GetProcessHeap(), 0, p); }
void operator delete(void* p, size_t) noexcept { HeapFree(GetProcessHeap(), 0, p); }
// string_view's range check would bring the same machinery; our parsing never leaves the range.
namespace std {
void __throw_out_of_range_fmt(const char*, ...) { ExitProcess(9); }
}  // namespace std

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  static char line[4 * kPathChars];
  if (!WideCharToMultiByte(CP_UTF8, 0, GetCommandLineW(), -1, line, sizeof line, nullptr, nullptr))
    return fail("升级参数无法识别", 2);
  const auto command = parse_updater_command(line);
  if (!command) return fail("升级参数无法识别", 2);

  // The program, when the command names a plain file in a directory: a failure from here on starts
  // it again once it has ended.
  static wchar_t name[kPathChars], url[kPathChars];
  if (!command->savepath.empty() && !command->savename.empty() && widen(command->savepath, program.dir) &&
      widen(command->savename, name) && lstrlenW(program.dir) + lstrlenW(name) + 2 < kPathChars) {
    lstrcpyW(program.path, program.dir);
    lstrcatW(program.path, L"\\");
    lstrcatW(program.path, name);
    lstrcpyW(program.backup, program.path);
    lstrcatW(program.backup, L".old");
    program.start_after = command->start == "1";
    program.known = true;
  }
  const char* fault = updater_command_fault(*command);
  if (!program.known) return fail(fault ? fault : "升级参数无法识别", 2);
  if (!wait_target_exit(program.path)) return fail("原程序仍在运行", 3, false);
  clean_up_earlier_runs();
  if (fault) return fail(fault, 2);
  if (!widen(command->url, url)) return fail("下载地址无法识别", 2);

  wchar_t fresh[MAX_PATH];
  if (!GetTempFileNameW(program.dir, kTempPrefix, 0, fresh)) return fail("无法在程序目录中写入文件", 4);
  Download& d = the_download;
  d.url = url;
  d.file = CreateFileW(fresh, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (d.file == INVALID_HANDLE_VALUE) {
    DeleteFileW(fresh);
    return fail("无法在程序目录中写入文件", 4);
  }
  if (const char* failure = download(d, fresh)) {
    DeleteFileW(fresh);
    return fail(failure, 5);
  }
  if (const char* refusal =
          downloaded_file_fault(d.end, command->md5, d.md5.finish(), std::string_view(d.head, d.head_size), kOurMachine)) {
    DeleteFileW(fresh);
    return fail(refusal, 6);
  }
  if (!swap_in(fresh)) {
    DeleteFileW(fresh);
    return fail("无法替换原程序", 7);
  }
  if (program.start_after && !start_program()) {
    swap_back();
    return fail("新版本无法启动", 8);
  }
  DeleteFileW(program.backup);
  return 0;
}
