/*
 * Fetches the update information, has net::decide_update turn it into a step, and shows the box
 * that step calls for. If the user agrees to an update, launch_updater ends running updaters, puts
 * the carried updater into the temporary folder and starts it with a composed command. When that
 * file cannot be put there, the user is offered the download address instead. The result tells
 * start-up whether to go on.
 */
#include "app/update_win.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "app/launcher_win.h"
#include "ui/settings.h"
#include "net/update.h"
#include "support/handle_win.h"
#include "support/file_image_win.h"
#include "support/processes_win.h"
#include "support/text.h"
#include "support/wide_win.h"

namespace sk {
namespace {

int ask(std::string_view text, std::string_view title, UINT icon_and_buttons) {
  // With no owner window, MB_TASKMODAL is what disables the thread's other top-level windows while
  // the box is up.
  return MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(), icon_and_buttons | MB_TASKMODAL | MB_SETFOREGROUND);
}

// Ends every running updater, so its file can be rewritten and a stale run does not race the new one.
void end_running_updaters() {
  for (const RunningProcess& running : running_processes()) {
    if (!equal_ignoring_ascii_case(running.exe, net::kUpdaterFileName)) continue;
    KernelHandle p{OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, running.pid)};
    // TerminateProcess returns before the process is gone, and its file stays locked until then,
    // hence the wait of at most 5 seconds for each. The wait is also why the handle asks for
    // SYNCHRONIZE.
    if (p && TerminateProcess(p.get(), 0)) WaitForSingleObject(p.get(), 5000);
  }
}

void launch_updater(const ProgramValues& values, const net::UpdateInfo& info) {
  wchar_t own[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameW(nullptr, own, MAX_PATH * 2);
  net::UpdaterCommand command;
  // Only the last path part goes here, so C:\Apps\Tool.exe gives Tool.exe; the folder travels
  // separately in savepath.
  command.savename = narrow(std::filesystem::path(std::wstring(own, n)).filename().wstring());
  command.savepath = narrow(values.program_dir.wstring());
  command.md5 = info.md5;
  command.url = info.url;
  const std::wstring temp = values.temp_dir.wstring();
  const std::wstring updater = temp + L"\\" + widen(net::kUpdaterFileName);

  end_running_updaters();
  // A file already there is started only when it holds the carried bytes: a stale or planted one is
  // rewritten.
  if (put_image(carried_resource(L"UPDATER"), updater) != ImagePut::Failed) {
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

bool check_for_update(const ProgramValues& values, const settings::Store& settings, net::WebClient& web) {
  const std::string base = settings.text(settings::Key::ServiceBase);
  const net::UpdateInfo info = net::fetch_update_info(web, base, kVersionNumber);
  const net::UpdateDecision decision =
      net::decide_update(info, kVersionNumber, net::service_base_protected(base));
  switch (decision.step) {
    case net::UpdateDecision::Step::kContinue:
      return true;
    case net::UpdateDecision::Step::kStop:
      ask(decision.text, decision.title, MB_OK | MB_ICONWARNING);
      return false;
    // Shows the same kind of warning as kStop, but the program may still run.
    case net::UpdateDecision::Step::kRefuse:
      ask(decision.text, decision.title, MB_OK | MB_ICONWARNING);
      return true;
    case net::UpdateDecision::Step::kAsk:
      break;
  }
  if (ask(decision.text, decision.title, MB_YESNO | MB_ICONQUESTION) == IDYES)
    launch_updater(values, info);
  else
    ask(net::kCancelledText, net::kCancelledTitle, MB_OK | MB_ICONINFORMATION);
  // Reached after either answer: once an update was offered, this run ends even if the user
  // declined.
  return false;
}

}  // namespace sk
