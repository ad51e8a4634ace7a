/*
 * Checks the update path from the service's answer to the file that replaces the program.
 * decide_update turns an UpdateInfo into a step and the text of its box. An accepted upgrade
 * travels to the updater as one command line, which is composed, parsed back and then checked by
 * updater_command_fault. The download tests cover the time bounds, completeness, digest and file
 * type that come after it. The fault functions return nullptr when nothing is wrong and a Chinese
 * text otherwise.
 */
#include "net/update.h"

#include <gtest/gtest.h>

namespace sk::net {
namespace {

using Step = UpdateDecision::Step;
using Status = UpdateInfo::Status;

// A well-formed digest, so a case that uses it and stops does so for another reason.
constexpr const char* kMd5 = "0123456789abcdef0123456789abcdef";

TEST(UpdateDecision, EachAnswerLeadsToItsBox) {
  // Positional order: status, latest, notice, url, md5, error.
  UpdateInfo newer{Status::kAvailable, 8971, "修复了一些问题", "https://svc.example/new.exe", kMd5, ""};
  const UpdateDecision ask = decide_update(newer, 8970, true);
  EXPECT_EQ(ask.step, Step::kAsk);
  EXPECT_EQ(ask.title, "系统提示");
  // The service's notice comes last, below the offered version and the running one.
  EXPECT_EQ(ask.text, "检测到新版本，是否开始升级？\r\n\r\n最新版本：8971\r\n当前版本：8970\r\n修复了一些问题");

  // An equal version and an older one both continue, so a service that publishes 8969 never causes
  // a downgrade from 8970.
  for (int latest : {8970, 8969}) {
    UpdateInfo same = newer;
    same.latest = latest;
    EXPECT_EQ(decide_update(same, 8970, true).step, Step::kContinue) << latest;
  }
  EXPECT_EQ(decide_update(UpdateInfo{Status::kOffline}, 8970, true).step, Step::kContinue);

  const UpdateDecision unreadable = decide_update(UpdateInfo{Status::kUnreadable}, 8970, true);
  EXPECT_EQ(unreadable.step, Step::kStop);
  EXPECT_EQ(unreadable.title, "霜岭软件提示 v8970");
  EXPECT_EQ(unreadable.text, "连接服务器出错，请稍后重试！\r\n");

  UpdateInfo refused{Status::kRefused};
  refused.error = "此版本已停止服务";
  const UpdateDecision stop = decide_update(refused, 8970, true);
  EXPECT_EQ(stop.step, Step::kStop);
  EXPECT_EQ(stop.title, "霜岭软件提示 v8970");
  // The service's own reason follows the fixed first line. The unreadable case above has no reason
  // to add and ends at the line break.
  EXPECT_EQ(stop.text, "获取更新信息失败，请稍后重试！\r\n此版本已停止服务");
}

// A url and an md5 are needed only when an upgrade is offered: "nothing newer" starts the program
// whatever else the answer lacks, an offer without them stops it.
TEST(UpdateDecision, UrlAndMd5AreNeededOnlyForAnUpgrade) {
  for (int latest : {8970, 8969}) {
    const UpdateInfo bare{Status::kAvailable, latest, "", "", "", ""};
    EXPECT_EQ(decide_update(bare, 8970, true).step, Step::kContinue) << latest;
  }
  // The md5 is present, so the missing url alone must stop the upgrade. The text is the same as
  // for an unreadable answer.
  const UpdateInfo no_url{Status::kAvailable, 8971, "", "", kMd5, ""};
  const UpdateDecision unusable = decide_update(no_url, 8970, true);
  EXPECT_EQ(unusable.step, Step::kStop);
  EXPECT_EQ(unusable.text, "连接服务器出错，请稍后重试！\r\n");

  const UpdateInfo no_md5{Status::kAvailable, 8971, "", "https://svc.example/new.exe", "", ""};
  const UpdateDecision refused = decide_update(no_md5, 8970, true);
  EXPECT_EQ(refused.step, Step::kStop);
  EXPECT_EQ(refused.title, "霜岭软件提示 v8970");
  EXPECT_EQ(refused.text, kNoMd5Text);
}

// Over plain http from another machine the answer could have been changed on its way: an upgrade it
// offers is refused and the program starts; what it says otherwise still counts.
TEST(UpdateDecision, AnUpgradeLearnedOverPlainHttpFromElsewhereIsRefused) {
  // A complete offer like the one that leads to kAsk above. Only the last argument, false here,
  // turns it into a refusal.
  const UpdateInfo newer{Status::kAvailable, 8971, "", "https://svc.example/new.exe", kMd5, ""};
  const UpdateDecision refused = decide_update(newer, 8970, false);
  EXPECT_EQ(refused.step, Step::kRefuse);
  EXPECT_EQ(refused.title, "霜岭软件提示 v8970");
  EXPECT_EQ(refused.text, kUnprotectedUpdateText);
  const UpdateInfo same{Status::kAvailable, 8970, "", "", "", ""};
  EXPECT_EQ(decide_update(same, 8970, false).step, Step::kContinue);
  EXPECT_EQ(decide_update(UpdateInfo{Status::kUnreadable}, 8970, false).step, Step::kStop);
}

TEST(UpdaterCommand, ComposedByteExact) {
  // savetype, start and run are left at their defaults, which the expected line shows as "update",
  // "1" and empty. An empty value still gets its brackets, because the parser wants every
  // parameter present.
  UpdaterCommand c;
  c.savename = "SlateKeeper.exe";
  c.savepath = "C:\\Program Files\\霜岭";
  c.url = "https://svc.example/files/new.exe";
  EXPECT_EQ(compose_updater_command(c),
            "-savetype:[update] -savename:[SlateKeeper.exe] -savepath:[C:\\Program Files\\霜岭] -md5:[] "
            "-url:[https://svc.example/files/new.exe] -start:[1] -run:[]");
  c.md5 = "0123456789abcdef0123456789ABCDEF";
  // The digest is copied as given, without changing its case. The blanks in the searched text also
  // pin the separators on both sides.
  EXPECT_NE(compose_updater_command(c).find(" -md5:[0123456789abcdef0123456789ABCDEF] "), std::string::npos);
}

// A value does not end at its first "]": "C:\a] -x:[b" must come back whole although it looks like
// the start of another parameter. The url ends in "]" as well, so two closing brackets meet there.
TEST(UpdaterCommand, ParsesWhatIsComposedWhateverThePathHolds) {
  const char* const paths[] = {
      "C:\\a", "C:\\Program Files (x86)\\霜岭 挂机", "D:\\odd]dir\\[x]", "C:\\with \"quotes\"", "C:\\a] -x:[b", "",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    UpdaterCommand c;
    c.savename = "Slate Keeper.exe";
    c.savepath = path;
    c.md5 = "d41d8cd98f00b204e9800998ecf8427e";
    c.url = "http://127.0.0.1:8080/newer/files/new-version.exe?a=[1]";
    const std::string line = compose_updater_command(c);
    // The parameters alone, then after a quoted program path with a blank in it, then after an
    // unquoted path with two blanks before them and a line end behind.
    for (const std::string& text : {line, "\"C:\\Temp dir\\Dozurorida_Zevuzi_v4.exe\" " + line,
                                    "C:\\Temp\\Dozurorida_Zevuzi_v4.exe  " + line + " \r\n"}) {
      const auto parsed = parse_updater_command(text);
      ASSERT_TRUE(parsed.has_value()) << text;
      EXPECT_EQ(parsed->savetype, "update");
      EXPECT_EQ(parsed->savename, c.savename);
      EXPECT_EQ(parsed->savepath, c.savepath);
      EXPECT_EQ(parsed->md5, c.md5);
      EXPECT_EQ(parsed->url, c.url);
      EXPECT_EQ(parsed->start, "1");
      EXPECT_EQ(parsed->run, "");
    }
  }
}

TEST(UpdaterCommand, MalformedLinesAreRefused) {
  // Past the first two, each line breaks one rule: run missing, url before md5, a word after the
  // end, the last bracket not closed, no blank between two parameters, a word between the program
  // and the parameters.
  const char* const lines[] = {
      "",
      "updater.exe",
      "-savetype:[update] -savename:[a.exe] -savepath:[C:\\a] -md5:[] -url:[https://x/] -start:[1]",
      "-savetype:[update] -savename:[a.exe] -savepath:[C:\\a] -url:[https://x/] -md5:[] -start:[1] -run:[]",
      "-savetype:[update] -savename:[a.exe] -savepath:[C:\\a] -md5:[] -url:[https://x/] -start:[1] -run:[] x",
      "-savetype:[update] -savename:[a.exe] -savepath:[C:\\a] -md5:[] -url:[https://x/] -start:[1] -run:[",
      "-savetype:[update]-savename:[a.exe] -savepath:[C:\\a] -md5:[] -url:[https://x/] -start:[1] -run:[]",
      "x.exe extra -savetype:[update] -savename:[a.exe] -savepath:[C:\\a] -md5:[] -url:[https://x/] -start:[1] -run:[]",
  };
  for (const char* line : lines) EXPECT_FALSE(parse_updater_command(line).has_value()) << line;
}

TEST(UpdaterCommand, UpdaterRefusesUnsafeValues) {
  // Starts from a valid command and applies one change, so a fault found can only come from that
  // change.
  auto with = [](auto change) {
    UpdaterCommand c;
    c.savename = "SlateKeeper.exe";
    c.savepath = "C:\\SK";
    c.url = "https://svc.example/new.exe";
    change(c);
    const UpdaterArgs args{c.savetype, c.savename, c.savepath, c.md5, c.url, c.start, c.run};
    return updater_command_fault(args);
  };
  // The unchanged command must pass, or the fault cases below would prove nothing. Its md5 is
  // empty: the updater accepts that, while decide_update stops an upgrade that lacks one.
  EXPECT_EQ(with([](UpdaterCommand&) {}), nullptr);
  EXPECT_EQ(with([](UpdaterCommand& c) { c.url = "http://127.0.0.1:5000/f.exe"; }), nullptr);
  EXPECT_EQ(with([](UpdaterCommand& c) { c.url = "HTTP://LOCALHOST/f.exe"; }), nullptr);
  EXPECT_EQ(with([](UpdaterCommand& c) { c.md5 = "D41D8CD98F00B204E9800998ECF8427E"; }), nullptr);
  struct Case {
    const char* what;
    void (*change)(UpdaterCommand&);
  } const faults[] = {
      {"plain http elsewhere", [](UpdaterCommand& c) { c.url = "http://svc.example/new.exe"; }},
      {"http to a look-alike host", [](UpdaterCommand& c) { c.url = "http://127.0.0.1.evil.example/f.exe"; }},
      {"http with a user part", [](UpdaterCommand& c) { c.url = "http://127.0.0.1@evil.example/f.exe"; }},
      {"not a web address", [](UpdaterCommand& c) { c.url = "file:///C:/x.exe"; }},
      {"blank in the address", [](UpdaterCommand& c) { c.url = "https://svc.example/a b.exe"; }},
      {"no host", [](UpdaterCommand& c) { c.url = "https:///x.exe"; }},
      {"name with a separator", [](UpdaterCommand& c) { c.savename = "..\\x.exe"; }},
      {"name with a drive", [](UpdaterCommand& c) { c.savename = "C:x.exe"; }},
      {"dot dot", [](UpdaterCommand& c) { c.savename = ".."; }},
      {"no name", [](UpdaterCommand& c) { c.savename = ""; }},
      {"no path", [](UpdaterCommand& c) { c.savepath = ""; }},
      {"short md5", [](UpdaterCommand& c) { c.md5 = "d41d8cd98f00b204"; }},
      {"md5 not hex", [](UpdaterCommand& c) { c.md5 = "g41d8cd98f00b204e9800998ecf8427e"; }},
      {"another savetype", [](UpdaterCommand& c) { c.savetype = "install"; }},
      {"a further program", [](UpdaterCommand& c) { c.run = "calc.exe"; }},
      {"start other than 0 or 1", [](UpdaterCommand& c) { c.start = "2] -run"; }},
  };
  for (const auto& f : faults) EXPECT_NE(with(f.change), nullptr) << f.what;
}

// A service's address that spells out the parameters after it cannot change what the updater does.
TEST(UpdaterCommand, AnAddressCarryingLaterParametersIsRefused) {
  for (const char* url : {"https://h/a.exe] -start:[2] -run\x1a[calc.exe", "https://h/a.exe] -start:[1",
                          "https://h/a.exe] -start:[1] -run:[calc.exe"}) {
    UpdaterCommand c;
    c.savename = "SlateKeeper.exe";
    c.savepath = "C:\\SK";
    c.url = url;
    const std::string line = compose_updater_command(c);
    const auto args = parse_updater_command(line);
    // Parsing has to succeed here: the refusal is the job of updater_command_fault, which sees the
    // separated values.
    ASSERT_TRUE(args.has_value()) << url;
    EXPECT_NE(updater_command_fault(*args), nullptr) << url << " read back as " << args->url;
  }
}

TEST(UpdaterCommand, Md5MatchesOnlyThePublishedDigest) {
  // The MD5 of empty input is d41d8cd98f00b204e9800998ecf8427e, so no test file is needed.
  const Md5Digest empty = md5("");
  EXPECT_TRUE(md5_matches("d41d8cd98f00b204e9800998ecf8427e", empty));
  EXPECT_TRUE(md5_matches("D41D8CD98F00B204E9800998ECF8427E", empty));
  EXPECT_FALSE(md5_matches("d41d8cd98f00b204e9800998ecf8427f", empty));
  // An empty text matches nothing, so a caller that allows a missing md5 has to test for that
  // before it compares.
  EXPECT_FALSE(md5_matches("", empty));
  EXPECT_FALSE(md5_matches("d41d8cd98f00b204e9800998ecf8427e ", empty));
}

TEST(UpdaterCommand, RefusalsAreInChinese) {
  UpdaterCommand c;
  c.savename = "SlateKeeper.exe";
  c.savepath = "C:\\SK";
  c.url = "http://svc.example/new.exe";
  const UpdaterArgs args{c.savetype, c.savename, c.savepath, c.md5, c.url, c.start, c.run};
  ASSERT_NE(updater_command_fault(args), nullptr);
  // The text is a fragment without a full stop, like the download faults that updater_failure_text
  // sets between its opening and its ending.
  EXPECT_STREQ(updater_command_fault(args), "下载地址不是加密（https）地址");
}

// ---- The updater's download ---------------------------------------------------------------------

// A small PE image's first bytes: "MZ", e_lfanew = 0x80, "PE\0\0", machine, characteristics.
std::string pe_head(uint16_t machine, uint16_t characteristics = 0x0102) {
  // All zero, so the bytes not set below read as zero.
  std::string head(512, '\0');
  head[0] = 'M';
  head[1] = 'Z';
  // The low byte of a little-endian 32-bit field; the other three stay zero, which gives 0x80.
  head[0x3C] = static_cast<char>(0x80);
  // The explicit length keeps the two NUL bytes, which would otherwise end the literal after "PE".
  head.replace(0x80, 4, std::string("PE\0\0", 4));
  // The COFF header follows the signature, at 0x80 + 4, and begins with the machine, low byte
  // first: 0x8664 is stored as 64 86.
  head[0x84] = static_cast<char>(machine & 0xFF);
  head[0x85] = static_cast<char>(machine >> 8);
  // Characteristics lie 18 bytes into the COFF header: 0x84 + 0x12 = 0x96. The default 0x0102 has
  // the executable bit 0x0002; a DLL adds 0x2000.
  head[0x96] = static_cast<char>(characteristics & 0xFF);
  head[0x97] = static_cast<char>(characteristics >> 8);
  return head;
}

TEST(UpdaterDownload, CompleteMeansTheAnnouncedLengthOrACleanEnd) {
  // The values of `end` are: the reads ended without failure, a length was announced, that length,
  // the bytes received. With a length both counts must be equal; without one a proper end is
  // enough. A failed read spoils either, even when every byte is there.
  struct Case {
    const char* what;
    DownloadEnd end;
    bool complete;
  } const cases[] = {
      {"announced and all there", {true, true, 119398, 119398}, true},
      {"announced, cut short, the reads ended quietly", {true, true, 119398, 50000}, false},
      {"announced, more than announced", {true, true, 100, 101}, false},
      {"announced empty body", {true, true, 0, 0}, true},
      {"no length, clean end", {true, false, 0, 50000}, true},
      {"no length, a read failed", {false, false, 0, 50000}, false},
      {"announced and all there, then a read failed", {false, true, 10, 10}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(download_complete(c.end), c.complete) << c.what;
}

// Two bounds apply. Once the patience time is up, the average rate must reach the minimum; at
// kUpdaterDownloadMs the download ends however much has arrived.
TEST(UpdaterDownload, BoundsEndAStalledOrTricklingDownload) {
  EXPECT_TRUE(download_in_time(0, 0));
  EXPECT_TRUE(download_in_time(kUpdaterPatienceMs - 1, 0)) << "patience at first";
  EXPECT_FALSE(download_in_time(kUpdaterPatienceMs, 0)) << "nothing at all";
  EXPECT_FALSE(download_in_time(kUpdaterPatienceMs, kUpdaterPatienceMs / 1000)) << "one byte a second";
  // Exactly the minimum rate still passes. Widening to uint64_t first keeps the product from
  // overflowing 32 bits.
  EXPECT_TRUE(download_in_time(kUpdaterPatienceMs, uint64_t{kUpdaterMinBytesPerSecond} * kUpdaterPatienceMs / 1000));
  // With kUpdaterMaxBytes received the rate cannot be the reason, so these two lines test the time
  // bound alone.
  EXPECT_TRUE(download_in_time(kUpdaterDownloadMs - 1, kUpdaterMaxBytes));
  EXPECT_FALSE(download_in_time(kUpdaterDownloadMs, kUpdaterMaxBytes)) << "the whole bound";
}

TEST(UpdaterDownload, OnlyAWindowsExecutableOfOurMachine) {
  EXPECT_EQ(executable_machine(pe_head(0x014C)), 0x014C);
  EXPECT_EQ(executable_machine(pe_head(0x8664)), 0x8664);
  EXPECT_EQ(executable_machine(pe_head(0x014C, 0x2102)), 0) << "a DLL";
  EXPECT_EQ(executable_machine(pe_head(0x014C, 0x0100)), 0) << "not an executable image";
  // Cut at 0x90: the machine at 0x84 is still there, but the characteristics at 0x96 are not.
  EXPECT_EQ(executable_machine(pe_head(0x014C).substr(0, 0x90)), 0) << "too short to tell";
  std::string no_signature = pe_head(0x014C);
  no_signature[0x81] = 'X';
  EXPECT_EQ(executable_machine(no_signature), 0);
  std::string far = pe_head(0x014C);
  // Makes e_lfanew 0xFFFF, far beyond the 512 bytes, so the offset has to be checked before
  // anything is read through it.
  far[0x3C] = static_cast<char>(0xFF);
  far[0x3D] = static_cast<char>(0xFF);
  EXPECT_EQ(executable_machine(far), 0) << "e_lfanew past the head";
  // 117 bytes in UTF-8, long enough to hold an e_lfanew field at 0x3C, so the text is not refused
  // merely for being short.
  EXPECT_EQ(executable_machine("这不是程序，只是一段文字。这不是程序，只是一段文字。这不是程序，只是一段文字。"), 0);
  EXPECT_EQ(executable_machine(""), 0);
}

TEST(UpdaterDownload, AFileReplacesTheProgramOnlyWhenCompleteMatchingAndOurs) {
  const std::string exe = pe_head(0x014C) + std::string(1000, 'x');
  const std::string digest = md5_hex(exe);
  const DownloadEnd whole{true, true, exe.size(), exe.size()};
  EXPECT_EQ(downloaded_file_fault(whole, digest, md5(exe), exe, 0x014C), nullptr);
  EXPECT_EQ(downloaded_file_fault(whole, "", md5(exe), exe, 0x014C), nullptr) << "no md5 published";

  // 600 bytes still hold the whole 512-byte head, so the part looks like a program. Its digest
  // differs from the published one too, yet the expected text names the missing bytes:
  // completeness is judged before the md5.
  const std::string part = exe.substr(0, 600);
  const DownloadEnd cut{true, true, exe.size(), part.size()};
  EXPECT_STREQ(downloaded_file_fault(cut, digest, md5(part), part, 0x014C), "新版本下载不完整");
  EXPECT_STREQ(downloaded_file_fault(cut, "", md5(part), part, 0x014C), "新版本下载不完整") << "no md5 either";
  EXPECT_STREQ(downloaded_file_fault(whole, std::string(32, '0'), md5(exe), exe, 0x014C), "新版本的校验值不符");
  EXPECT_STREQ(downloaded_file_fault(whole, digest, md5(exe), exe, 0x8664),
               "下载的文件不是本程序可以运行的 Windows 程序")
      << "another machine";
  const std::string text = "这不是程序，只是一段文字。\r\n";
  // Length and digest both agree here, which leaves the file type as the one check that can refuse
  // it.
  const DownloadEnd text_end{true, true, text.size(), text.size()};
  EXPECT_STREQ(downloaded_file_fault(text_end, md5_hex(text), md5(text), text, 0x014C),
               "下载的文件不是本程序可以运行的 Windows 程序")
      << "md5 matching, not a program";
}

TEST(UpdaterDownload, FailureTextSaysTheProgramIsUnchanged) {
  char text[256];
  EXPECT_TRUE(updater_failure_text("新版本下载不完整", text, sizeof text));
  EXPECT_STREQ(text, "升级失败：新版本下载不完整，原程序未改变。");
  char small[17];  // "升级失败：" is 15 bytes; the next character would not fit whole
  // False reports the cut. The text is still NUL-terminated and ends at a whole character: 15
  // bytes and the NUL use 16 of the 17, and the next character needs 3.
  EXPECT_FALSE(updater_failure_text("新版本下载不完整", small, sizeof small));
  EXPECT_STREQ(small, "升级失败：");
}

}  // namespace
}  // namespace sk::net
