#include "app/update_win.h"

#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <string>

#include "app/launcher_win.h"
#include "app/settings.h"
#include "net/update.h"
#include "support/handle_win.h"
#include "support/resource_win.h"
#include "support/wide_win.h"

namespace sk {
namespace {

int ask(std::string_view text, std::string_view title, UINT icon_and_buttons) {
  return MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(), icon_and_buttons | MB_TASKMODAL | MB_SETFOREGROUND);
}

// Ends every running updater, so its file can be rewritten and a stale run does not race the new one.
void end_running_updaters() {
  const std::wstring name = widen(net::kUpdaterFileName);
  FileHandle snap{CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
  if (!snap) return;
  PROCESSENTRY32W entry{sizeof entry};
  for (BOOL ok = Process32FirstW(snap.get(), &entry); ok; ok = Process32NextW(snap.get(), &entry)) {
    if (lstrcmpiW(entry.szExeFile, name.c_str()) != 0) continue;
    KernelHandle p{OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)};
    if (p && TerminateProcess(p.get(), 0)) WaitForSingleObject(p.get(), 5000);
  }
}

std::string read_file(const std::wstring& path, size_t limit) {
  FileHandle f{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)};
  if (!f) return {};
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(f.get(), &size) || static_cast<unsigned long long>(size.QuadPart) > limit) return {};
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  if (!ReadFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) || got != bytes.size()) return {};
  return bytes;
}

// The carried updater at `path`: a file there already is kept only when it holds the same bytes, so a
// stale or tampered updater is never started. Written beside and moved into place.
bool place_updater(const std::wstring& path) {
  const auto image = resource_bytes(L"UPDATER", RT_RCDATA);
  if (image.empty()) return false;
  const std::string_view carried(reinterpret_cast<const char*>(image.data()), image.size());
  if (read_file(path, image.size()) == carried) return true;
  const std::wstring part = path + L".part";
  {
    FileHandle f{CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (!f) return false;
    DWORD written = 0;
    if (!WriteFile(f.get(), image.data(), static_cast<DWORD>(image.size()), &written, nullptr) ||
        written != image.size()) {
      f.reset();
      DeleteFileW(part.c_str());
      return false;
    }
  }
  if (MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  DeleteFileW(part.c_str());
  return false;
}

void launch_updater(const ProgramValues& values, const net::UpdateInfo& info) {
  wchar_t own[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameW(nullptr, own, MAX_PATH * 2);
  net::UpdaterCommand command;
  command.savename = narrow(std::filesystem::path(std::wstring(own, n)).filename().wstring());
  command.savepath = narrow(values.program_dir.wstring());
  command.md5 = info.md5;
  command.url = info.url;
  const std::wstring temp = values.temp_dir.wstring();
  const std::wstring updater = temp + L"\\" + widen(net::kUpdaterFileName);

  end_running_updaters();
  if (place_updater(updater)) {
    ShellExecuteW(nullptr, L"open", updater.c_str(), widen(net::compose_updater_command(command)).c_str(),
                  temp.c_str(), SW_SHOWNORMAL);
    return;
  }
  if (ask(net::kNoWriteQuestion, net::kNoWriteTitle, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    // Only a web address: the service's answer must never start a local program here.
    if (net::is_web_address(info.url)) make_launcher()->open(info.url);
  } else {
    ask(net::kNoUpdateText, net::kNoWriteTitle, MB_OK | MB_ICONINFORMATION);
  }
}

}  // namespace

bool check_for_update(const ProgramValues& values, net::WebClient& web) {
  const std::string base = settings::Store(values.settings_path).text(settings::Key::ServiceBase);
  const net::UpdateInfo info = net::fetch_update_info(web, base, kVersionNumber);
  const net::UpdateDecision decision = net::decide_update(info, kVersionNumber);
  switch (decision.step) {
    case net::UpdateDecision::Step::kContinue:
      return true;
    case net::UpdateDecision::Step::kStop:
      ask(decision.text, decision.title, MB_OK | MB_ICONWARNING);
      return false;
    case net::UpdateDecision::Step::kAsk:
      break;
  }
  if (ask(decision.text, decision.title, MB_YESNO | MB_ICONQUESTION) == IDYES)
    launch_updater(values, info);
  else
    ask(net::kCancelledText, net::kCancelledTitle, MB_OK | MB_ICONINFORMATION);
  return false;
}

}  // namespace sk
