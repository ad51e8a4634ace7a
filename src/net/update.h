#pragma once
// The update check's decisions and the updater's command line, shared by the launcher in the product
// and by our updater (src/updater), which parses what the launcher composed, and the updater's rules
// for a download that may replace the program.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/md5.h"
#include "net/service.h"

namespace sk::net {

inline constexpr std::string_view kUpdaterFileName = "Dozurorida_Zevuzi_v4.exe";

// What the check does with the update information. An upgrade (latest newer than `version`) is
// offered only with a url and an md5; an answer offering one without either stops the start.
struct UpdateDecision {
  enum class Step {
    kContinue,  // nothing newer (or offline): start-up goes on
    kAsk,       // ask the upgrade question (Yes/No, question icon)
    kStop,      // show the warning and end the program
    kRefuse,    // show the warning, then start-up goes on without the upgrade
  };
  Step step = Step::kContinue;
  std::string title;
  std::string text;
};
// `protected_channel`: the answer came over https or from this machine (service_base_protected);
// an upgrade learned any other way is refused.
UpdateDecision decide_update(const UpdateInfo& info, int version, bool protected_channel);

// The texts of the launcher's other boxes.
inline constexpr std::string_view kCancelledTitle = "升级被取消";
inline constexpr std::string_view kCancelledText = "您取消了升级，因此软件将停止运行并自动退出";
inline constexpr std::string_view kNoWriteTitle = "霜岭软件提示";
inline constexpr std::string_view kNoWriteQuestion = "由于软件写入权限受到限制，无法为您自动升级！是否通过网页进行下载？";
inline constexpr std::string_view kNoUpdateText = "对不起，软件不升级将无法使用！请重新启动计算机再尝试升级";
// An upgrade offered over plain http from another machine is refused.
inline constexpr std::string_view kUnprotectedUpdateText =
    "更新信息来自未加密（http）的服务地址，途中任何人都可能替换新版本的地址和校验值，已拒绝自动升级。\r\n请把服务地址改为 https 地址。";
// An answer offering an upgrade without the new program's md5 is refused.
inline constexpr std::string_view kNoMd5Text = "更新信息没有提供新版本的校验值（md5），无法安全升级，请稍后重试！";

struct UpdaterCommand {
  std::string savetype = "update";
  std::string savename;  // the program's executable file name
  std::string savepath;  // its directory, no trailing backslash
  std::string md5;       // the published digest, or "" when none is published
  std::string url;
  std::string start = "1";
  std::string run;
};

// "-savetype:[update] -savename:[…] -savepath:[…] -md5:[…] -url:[…] -start:[1] -run:[]", one line.
std::string compose_updater_command(const UpdaterCommand& command);

// What the updater reads back: views into the command line it was given. Our updater must stay
// small, so this side allocates nothing.
struct UpdaterArgs {
  std::string_view savetype, savename, savepath, md5, url, start, run;
};

// The reverse, for the parameters alone or for a whole process command line (a program name first,
// quoted or not). Values run to the next "] -<name>:[" in the fixed order, so blanks, quotes and
// brackets inside a path survive; nothing but blanks may follow the last "]".
std::optional<UpdaterArgs> parse_updater_command(std::string_view text);

// Why the updater refuses a command (a Chinese phrase for its box), or nullptr when it may go ahead:
// savetype "update", a plain file name, a directory, an md5 of 32 hex digits or none, and a download
// over https (plain http only from this machine, 127.0.0.1 or localhost, which the tests' service
// uses); `run` must be empty.
const char* updater_command_fault(const UpdaterArgs& args);  // nullptr: go ahead

// True when a download's digest is the published one (hex digits in either case).
bool md5_matches(std::string_view published_hex, const Md5Digest& digest);

// ---- The updater's download ---------------------------------------------------------------------

// Connect, send and receive each give up after this (set on the session and on the request).
inline constexpr uint32_t kUpdaterNetTimeoutMs = 10000;
// The whole download ends within this, however the server answers.
inline constexpr uint32_t kUpdaterDownloadMs = 300000;
// From this much time on, a download must have averaged kUpdaterMinBytesPerSecond: the updater runs
// without a window, so a stalled or trickling server must not keep the user without a program.
inline constexpr uint32_t kUpdaterPatienceMs = 20000;
inline constexpr uint32_t kUpdaterMinBytesPerSecond = 4096;
inline constexpr uint64_t kUpdaterMaxBytes = uint64_t{256} << 20;

// True while a download `elapsed_ms` old that has `received` bytes may go on.
bool download_in_time(uint64_t elapsed_ms, uint64_t received);

// How the body's reads ended.
struct DownloadEnd {
  bool clean_end = false;      // the last read reported the end of the body (no error, no stop)
  bool announced = false;      // the answer announced its length (Content-Length)
  uint64_t announced_bytes = 0;
  uint64_t received = 0;
};

// A download counts only when it is complete: the announced length exactly when there is one, a
// clean end otherwise.
bool download_complete(const DownloadEnd& end);

// The machine a Windows executable image is built for (IMAGE_FILE_MACHINE_*), read from the first
// bytes of the file ("MZ", the PE signature where e_lfanew points, an executable image that is not
// a DLL); 0 when `head` is not such a file or too short to tell.
uint16_t executable_machine(std::string_view head);
// The first bytes of a download the updater keeps to check them (the PE headers sit well inside).
inline constexpr size_t kExecutableHeadBytes = 4096;

// Why a finished download must not replace the program (a Chinese phrase for the updater's box), or
// nullptr when it may: complete (download_complete), matching the published md5 when there is one,
// and a Windows executable for `machine`.
const char* downloaded_file_fault(const DownloadEnd& end, std::string_view published_md5, const Md5Digest& digest,
                                  std::string_view head, uint16_t machine);

// The updater's failure box: "升级失败：" + reason + "，原程序未改变。", written into `out` (UTF-8,
// always terminated); false when it had to be cut.
bool updater_failure_text(const char* reason, char* out, size_t size);

}  // namespace sk::net
