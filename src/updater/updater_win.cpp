// Our updater: started by the product's update launcher with the updater command line (net/update.h).
// Waits for the target program to end, downloads the new file beside it, checks the published md5,
// swaps it in keeping the old file until the new one is in place, and starts it on "-start:[1]".
// Failures are shown in a box and leave the installed program as it was.
#include <windows.h>
#include <tlhelp32.h>
#include <wininet.h>

#include <new>

#include "net/update.h"

namespace {

constexpr DWORD kNetTimeoutMs = 10000;
constexpr ULONGLONG kDownloadMs = 300000;        // the whole download
constexpr DWORD kTargetExitMs = 30000;           // the program was told to exit before we started
constexpr unsigned long long kMaxBytes = 256ull << 20;
constexpr wchar_t kTitle[] = L"霜岭软件升级";
constexpr int kPathChars = 2048;

// UTF-8 -> a wide buffer of kPathChars; false when it does not fit. No std::string keeps us tiny.
bool widen(std::string_view s, wchar_t* out) {
  const int n = s.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out, kPathChars - 1);
  if (n == 0 && !s.empty()) return false;
  out[n] = 0;
  return true;
}

int fail(const wchar_t* text, int code) {
  MessageBoxW(nullptr, text, kTitle, MB_ICONWARNING | MB_SETFOREGROUND);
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

struct Net {
  HINTERNET h = nullptr;
  ~Net() {
    if (h) InternetCloseHandle(h);
  }
};

// Downloads `url` into the open file, hashing as it goes. Certificates are verified (no security
// flag is loosened) and redirects are not followed, so a download cannot drop to plain http.
bool download(const wchar_t* url, HANDLE file, sk::net::Md5& md5) {
  Net session{InternetOpenW(L"SlateKeeperUpdater", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)};
  if (!session.h) return false;
  DWORD ms = kNetTimeoutMs;
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
    InternetSetOptionW(session.h, option, &ms, sizeof ms);
  Net request{InternetOpenUrlW(session.h, url, nullptr, 0,
                               INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                                   INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_COOKIES,
                               0)};
  if (!request.h) return false;
  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoW(request.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
      status != 200)
    return false;
  const ULONGLONG deadline = GetTickCount64() + kDownloadMs;
  unsigned long long total = 0;
  char chunk[16384];
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request.h, chunk, sizeof chunk, &got)) return false;
    if (got == 0) return total > 0;
    total += got;
    if (total > kMaxBytes || GetTickCount64() > deadline) return false;
    md5.update(std::string_view(chunk, got));
    DWORD written = 0;
    if (!WriteFile(file, chunk, got, &written, nullptr) || written != got) return false;
  }
}

// The new file takes the target's place; the old one stays as a backup until then and comes back
// when the move fails.
bool swap_in(const wchar_t* fresh, const wchar_t* target) {
  wchar_t backup[kPathChars + 8];
  lstrcpyW(backup, target);
  lstrcatW(backup, L".old");
  const bool had_target = GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES;
  if (had_target && !MoveFileExW(target, backup, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return false;
  if (!MoveFileExW(fresh, target, MOVEFILE_WRITE_THROUGH)) {
    if (had_target) MoveFileExW(backup, target, MOVEFILE_WRITE_THROUGH);
    return false;
  }
  if (had_target) DeleteFileW(backup);
  return true;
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
    return fail(L"升级参数无法识别。", 2);
  const auto command = sk::net::parse_updater_command(line);
  if (!command) return fail(L"升级参数无法识别。", 2);
  if (const char* fault = sk::net::updater_command_fault(*command)) {
    static wchar_t text[256] = L"升级参数被拒绝：";
    MultiByteToWideChar(CP_UTF8, 0, fault, -1, text + lstrlenW(text), 200);
    return fail(text, 2);
  }

  static wchar_t dir[kPathChars], name[kPathChars], url[kPathChars], target[2 * kPathChars];
  if (!widen(command->savepath, dir) || !widen(command->savename, name) || !widen(command->url, url) ||
      lstrlenW(dir) + lstrlenW(name) + 2 > kPathChars)
    return fail(L"升级参数无法识别。", 2);
  lstrcpyW(target, dir);
  lstrcatW(target, L"\\");
  lstrcatW(target, name);
  if (!wait_target_exit(target)) return fail(L"原程序仍在运行，无法升级。", 3);

  wchar_t fresh[MAX_PATH];
  if (!GetTempFileNameW(dir, L"sku", 0, fresh)) return fail(L"无法在程序目录中写入文件。", 4);
  HANDLE file = CreateFileW(fresh, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DeleteFileW(fresh);
    return fail(L"无法在程序目录中写入文件。", 4);
  }
  sk::net::Md5 md5;
  const bool downloaded = download(url, file, md5) && FlushFileBuffers(file);
  CloseHandle(file);
  if (!downloaded) {
    DeleteFileW(fresh);
    return fail(L"下载新版本失败，原程序未改变。", 5);
  }
  if (!command->md5.empty() && !sk::net::md5_matches(command->md5, md5.finish())) {
    DeleteFileW(fresh);
    return fail(L"新版本的校验值不符，原程序未改变。", 6);
  }
  if (!swap_in(fresh, target)) {
    DeleteFileW(fresh);
    return fail(L"无法替换原程序，原程序未改变。", 7);
  }
  if (command->start == "1") {
    static wchar_t cmd[2 * kPathChars + 4];
    lstrcpyW(cmd, L"\"");
    lstrcatW(cmd, target);
    lstrcatW(cmd, L"\"");
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(target, cmd, nullptr, nullptr, FALSE, 0, nullptr, dir, &si, &pi)) {
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
  }
  return 0;
}
