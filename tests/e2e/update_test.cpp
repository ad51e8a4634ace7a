// The update check at start-up against the local test service: a newer version asked about, declined
// or taken through our updater (which swaps the exe in place only when the download is complete,
// matches the published md5 and is a program of ours, and otherwise says so, leaves the exe as it was
// and starts it again), and every answer that cannot be used ending the start with its warning.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <filesystem>

#include "../common/files.h"
#include "../common/service.h"
#include "driver.h"
#include "service_log.h"
#include "net/update.h"
#include "support/wide_win.h"

using namespace e2e;
using sk::test::service_base;

namespace {

const std::string kWarningTitle = "霜岭软件提示 v8970";
const std::string kQuestion = "检测到新版本，是否开始升级？\r\n\r\n最新版本：8971\r\n当前版本：8970\r\n修复了一些问题";

void use_base(const ProgramDir& dir, const std::string& base) {
  dir.write("sl.ini", "[service]\r\nbase=" + service_base(base) + "\r\nnotice_key=" +
                          std::string(sk::test::kServiceNoticeKey) + "\r\n");
}

std::filesystem::path temp_dir() {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  return temp;
}

// Processes running from exactly this file.
std::vector<DWORD> processes_of(const std::filesystem::path& exe) {
  std::vector<DWORD> found;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W e{sizeof e};
  for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e)) {
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, e.th32ProcessID);
    if (!p) continue;
    wchar_t image[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    if (QueryFullProcessImageNameW(p, 0, image, &size) && lstrcmpiW(image, exe.c_str()) == 0)
      found.push_back(e.th32ProcessID);
    CloseHandle(p);
  }
  CloseHandle(snap);
  return found;
}

void kill_all(const std::filesystem::path& exe) {
  for (DWORD pid : processes_of(exe)) {
    HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (p && TerminateProcess(p, 1)) WaitForSingleObject(p, 5000);
    if (p) CloseHandle(p);
  }
}

// The update question, answered; SlateKeeper then ends with code 0 and never shows its window.
void answer_question(App& app, int button) {
  MsgBox ask = app.wait_message_box("系统提示", 20000ms);
  EXPECT_EQ(ask.text, kQuestion);
  ask.press(button);
}

// Puts the new program a `newer…~tag` answer publishes on the service: our input target, so its
// window shows that the updater started what it downloaded.
std::string publish_new_version(const std::string& tag) {
  const std::string bytes = read_bytes(SK_TARGET_EXE);
  put_service_file("newer~" + tag, "newver-" + tag + ".exe", bytes);
  return bytes;
}

const std::filesystem::path& updater_path() {
  static const std::filesystem::path path = temp_dir() / L"Dozurorida_Zevuzi_v4.exe";
  return path;
}

// The updater's box, from whichever copy of it runs from `updater`.
MsgBox wait_updater_box(const std::filesystem::path& updater, Ms timeout) {
  std::optional<MsgBox> box;
  if (!wait_until([&] {
        for (DWORD pid : processes_of(updater))
          if ((box = find_message_box(pid, "霜岭软件升级"))) return true;
        return false;
      }, timeout))
    throw std::runtime_error("the updater showed no box");
  return *box;
}

// Only the program and its settings are in the program directory: no partial download, no backup.
void expect_nothing_left(const ProgramDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_TRUE(entry.path().filename() == L"SlateKeeper.exe" || entry.path().filename() == L"sl.ini")
        << entry.path().string();
}

// After a failure the updater starts the old program again, which asks about the update once more;
// it is ended here.
void expect_started_again(const std::filesystem::path& exe) {
  EXPECT_TRUE(wait_until([&] { return !processes_of(exe).empty(); }, 15000ms)) << "the old program did not start again";
  kill_all(exe);
}

// Yes to the question, then the updater's failure box: its text, the installed exe byte-identical, the
// old program started again and nothing left in the program directory.
void expect_failed_update(const std::string& profile, const std::string& failure, Ms bound = 30000ms) {
  const std::string tag = unique_tag();
  publish_new_version(tag);
  ProgramDir dir;
  use_base(dir, profile + "~" + tag);
  const auto exe = dir.install_exe();
  const std::string before = read_bytes(exe);
  App app = App::launch(dir);
  answer_question(app, IDYES);
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  const MsgBox box = wait_updater_box(updater_path(), bound);
  const auto took = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - asked);
  EXPECT_LE(took, bound) << "the updater ran past its bound";
  EXPECT_EQ(box.text, "升级失败：" + failure + "，原程序未改变。");
  EXPECT_EQ(read_bytes(exe), before) << "the installed exe changed";
  expect_nothing_left(dir);  // while the box shows: the temporary file is gone already
  box.press();
  expect_started_again(exe);
  EXPECT_TRUE(wait_until([&] { return processes_of(updater_path()).empty(); }, 5000ms));
  EXPECT_EQ(read_bytes(exe), before);
  expect_nothing_left(dir);
}

TEST(Update, AnswersThatCannotBeUsedEndTheStartWithTheirWarning) {
  struct Case {
    const char* profile;
    std::string text;
  } const cases[] = {
      {"refuse", "获取更新信息失败，请稍后重试！\r\n此版本已停止服务"},
      {"updnoheader", "连接服务器出错，请稍后重试！\r\n"},
      {"upderror", "连接服务器出错，请稍后重试！\r\n"},
      {"updmalformed", "连接服务器出错，请稍后重试！\r\n"},
      {"updstall", "连接服务器出错，请稍后重试！\r\n"},  // once the client's time-outs ran out
      {"newernomd5", std::string(sk::net::kNoMd5Text)},      // an upgrade without its md5
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    ProgramDir dir;
    use_base(dir, std::string(c.profile) + "~" + unique_tag());
    App app = App::launch(dir);
    MsgBox box = app.wait_message_box(kWarningTitle, std::chrono::milliseconds(4 * sk::net::kTimeoutMs));
    EXPECT_EQ(box.text, c.text);
    EXPECT_TRUE(top_level_windows(app.pid(), kMainWindowClass).empty());
    box.press();
    EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  }
}

// "Nothing newer" needs no address of a new program: the program starts.
TEST(Update, AnAnswerWithNothingNewerStartsTheProgramWithoutAUrl) {
  ProgramDir dir;
  use_base(dir, "current~" + unique_tag());
  App app = App::start(dir, 20000ms);
  EXPECT_FALSE(app.message_box().has_value());
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

TEST(Update, DecliningTheNewerVersionEndsTheProgramAfterTheCancellation) {
  ProgramDir dir;
  use_base(dir, "newer~" + unique_tag());
  App app = App::launch(dir);
  answer_question(app, IDNO);
  MsgBox cancelled = app.wait_message_box("升级被取消");
  EXPECT_EQ(cancelled.text, "您取消了升级，因此软件将停止运行并自动退出");
  cancelled.press();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  EXPECT_TRUE(processes_of(temp_dir() / L"Dozurorida_Zevuzi_v4.exe").empty()) << "no updater after a No";
}

// A stale updater left in the temporary directory is replaced by the carried one, which waits for
// the program to end, swaps the served file in and starts it.
TEST(Update, YesRunsOurUpdaterWhichReplacesTheExeAndStartsTheNewOne) {
  const std::string tag = unique_tag();
  const std::string fresh = publish_new_version(tag);
  const auto updater = temp_dir() / L"Dozurorida_Zevuzi_v4.exe";
  sk::test::spit(updater, "stale updater of an earlier version");
  ProgramDir dir;
  use_base(dir, "newer~" + tag);
  const auto exe = dir.install_exe();
  // What an updater stopped half-way leaves: its partial download and the backup of the old exe.
  dir.write("sku1F3A.tmp", "half of a download");
  dir.write("SlateKeeper.exe.old", "the old exe moved aside");
  App app = App::launch(dir);
  answer_question(app, IDYES);
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  EXPECT_NE(read_bytes(updater), "stale updater of an earlier version");

  ASSERT_TRUE(wait_until([&] { return !processes_of(exe).empty() && read_bytes(exe) == fresh; }, 30000ms))
      << "the served program does not run from " << exe.string();
  EXPECT_TRUE(wait_until([&] { return FindWindowW(nullptr, L"SK Target") != nullptr; }, 10000ms));
  kill_all(exe);
  // Nothing of the swap is left behind, nor what the earlier updater left: no backup, no partial
  // download.
  expect_nothing_left(dir);
}

// An updater still running from an earlier try is ended before the new one starts.
TEST(Update, AWrongMd5LeavesTheInstalledExeAsItWas) {
  const std::string tag = unique_tag();
  publish_new_version(tag);
  ProgramDir dir;
  use_base(dir, "newerbadmd5~" + tag);
  const auto exe = dir.install_exe();
  const std::string before = read_bytes(exe);
  const auto earlier = dir.path() / L"earlier";
  std::filesystem::create_directory(earlier);
  std::filesystem::copy_file(SK_TARGET_EXE, earlier / L"Dozurorida_Zevuzi_v4.exe");
  Process running(earlier / L"Dozurorida_Zevuzi_v4.exe", {});
  ASSERT_TRUE(wait_until([] { return FindWindowW(nullptr, L"SK Target") != nullptr; }, 10000ms));
  App app = App::launch(dir);
  answer_question(app, IDYES);
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  EXPECT_EQ(running.wait_exit(5000ms), std::optional<DWORD>(0)) << "the earlier updater still runs";
  std::filesystem::remove_all(earlier);

  const MsgBox box = wait_updater_box(updater_path(), 30000ms);
  EXPECT_EQ(box.text, "升级失败：新版本的校验值不符，原程序未改变。");
  EXPECT_EQ(read_bytes(exe), before);
  box.press();
  expect_started_again(exe);
  EXPECT_TRUE(wait_until([&] { return processes_of(updater_path()).empty(); }, 5000ms));
  EXPECT_EQ(read_bytes(exe), before);
  expect_nothing_left(dir);
}

// The service announces the whole file and closes after part of it: with the md5 published (through
// the program) and without one (the updater started directly, as a launcher that publishes none
// would), the exe stays byte-identical and starts again.
TEST(Update, ACutShortDownloadLeavesTheExeAndStartsItAgain) {
  expect_failed_update("newercut", "新版本下载不完整");

  const std::string tag = unique_tag();
  publish_new_version(tag);
  ProgramDir dir;
  use_base(dir, "newercut~" + tag);
  const auto exe = dir.install_exe();
  const std::string before = read_bytes(exe);
  sk::net::UpdaterCommand command;
  command.savename = "SlateKeeper.exe";
  command.savepath = sk::narrow(dir.path().wstring());
  command.url = service_base("newercut~" + tag + "/cut/newver-" + tag + ".exe");
  const auto updater = dir.path().parent_path() / (L"updater-" + sk::widen(tag) + L".exe");
  std::filesystem::copy_file(SK_UPDATER_EXE, updater);
  Process run = Process::with_parameters(updater, sk::widen(sk::net::compose_updater_command(command)));
  const MsgBox box = wait_updater_box(updater, 30000ms);
  EXPECT_EQ(box.text, "升级失败：新版本下载不完整，原程序未改变。");
  EXPECT_EQ(read_bytes(exe), before);
  expect_nothing_left(dir);
  box.press();
  EXPECT_EQ(run.wait_exit(5000ms), std::optional<DWORD>(6));
  expect_started_again(exe);
  EXPECT_EQ(read_bytes(exe), before);
  expect_nothing_left(dir);
  std::filesystem::remove(updater);
}

TEST(Update, ATextWithAMatchingMd5IsNoProgramAndIsRefused) {
  expect_failed_update("newertext", "下载的文件不是本程序可以运行的 Windows 程序");
}

// A download that never answers, and one that comes one byte a second: the updater gives up within
// its bound (the patience it grants a download, and a margin for Wine to start it) and says so.
TEST(Update, AStalledOrTricklingDownloadEndsWithinTheUpdatersBound) {
  const Ms bound = Ms(sk::net::kUpdaterPatienceMs) + 15000ms;
  for (const char* profile : {"newerstall", "newertrickle"}) {
    SCOPED_TRACE(profile);
    expect_failed_update(profile, "下载超时（服务器没有及时送达新版本）", bound);
  }
}

// The updater cannot be written (a directory holds its name): the user may fetch the new version in
// the browser, or is told the program cannot run un-upgraded; either way the program ends with 0.
TEST(Update, AnUpdaterThatCannotBeWrittenOffersTheBrowser) {
  const auto updater = temp_dir() / L"Dozurorida_Zevuzi_v4.exe";
  std::filesystem::remove(updater);
  std::filesystem::create_directory(updater);
  for (int button : {IDYES, IDNO}) {
    SCOPED_TRACE(button == IDYES ? "Yes" : "No");
    const std::string tag = unique_tag();
    ProgramDir dir;
    use_base(dir, "newer~" + tag);
    SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", dir.file("commands.log").c_str());
    App app = App::launch(dir);
    SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", nullptr);
    answer_question(app, IDYES);
    MsgBox ask = app.wait_message_box("霜岭软件提示");
    EXPECT_EQ(ask.text, "由于软件写入权限受到限制，无法为您自动升级！是否通过网页进行下载？");
    ask.press(button);
    if (button == IDNO) {
      MsgBox sorry = app.wait_message_box("霜岭软件提示");
      EXPECT_EQ(sorry.text, "对不起，软件不升级将无法使用！请重新启动计算机再尝试升级");
      sorry.press();
    }
    EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
    EXPECT_EQ(dir.exists("commands.log") ? dir.read("commands.log") : "",
              button == IDYES ? "open " + service_base("newer~" + tag) + "/files/new-version.exe\r\n" : "");
  }
  std::filesystem::remove(updater);
}

}  // namespace
