#pragma once
// The update check's decisions and the updater's command line, shared by the launcher in the product
// and by our updater (src/updater), which parses what the launcher composed.
#include <optional>
#include <string>
#include <string_view>

#include "net/md5.h"
#include "net/service.h"

namespace sk::net {

inline constexpr std::string_view kUpdaterFileName = "Dozurorida_Zevuzi_v4.exe";

// What the check does with the update information.
struct UpdateDecision {
  enum class Step {
    kContinue,  // nothing newer (or offline): start-up goes on
    kAsk,       // ask the upgrade question (Yes/No, question icon)
    kStop,      // show the warning and end the program
  };
  Step step = Step::kContinue;
  std::string title;
  std::string text;
};
UpdateDecision decide_update(const UpdateInfo& info, int version);

// The texts of the launcher's other boxes.
inline constexpr std::string_view kCancelledTitle = "升级被取消";
inline constexpr std::string_view kCancelledText = "您取消了升级，因此软件将停止运行并自动退出";
inline constexpr std::string_view kNoWriteTitle = "霜岭软件提示";
inline constexpr std::string_view kNoWriteQuestion = "由于软件写入权限受到限制，无法为您自动升级！是否通过网页进行下载？";
inline constexpr std::string_view kNoUpdateText = "对不起，软件不升级将无法使用！请重新启动计算机再尝试升级";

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

// Why the updater refuses a command, or nullptr when it may go ahead: savetype "update", a plain
// file name, a directory, an md5 of 32 hex digits or none, and a download over https (plain http
// only from this machine, 127.0.0.1 or localhost, which the tests' service uses); `run` must be empty.
const char* updater_command_fault(const UpdaterArgs& args);  // nullptr: go ahead

// True when a download's digest is the published one (hex digits in either case).
bool md5_matches(std::string_view published_hex, const Md5Digest& digest);

}  // namespace sk::net
