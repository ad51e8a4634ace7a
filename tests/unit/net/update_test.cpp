#include "net/update.h"

#include <gtest/gtest.h>

namespace sk::net {
namespace {

using Step = UpdateDecision::Step;
using Status = UpdateInfo::Status;

TEST(UpdateDecision, EachAnswerLeadsToItsBox) {
  UpdateInfo newer{Status::kAvailable, 8971, "修复了一些问题", "https://svc.example/new.exe", "", ""};
  const UpdateDecision ask = decide_update(newer, 8970);
  EXPECT_EQ(ask.step, Step::kAsk);
  EXPECT_EQ(ask.title, "系统提示");
  EXPECT_EQ(ask.text, "检测到新版本，是否开始升级？\r\n\r\n最新版本：8971\r\n当前版本：8970\r\n修复了一些问题");

  for (int latest : {8970, 8969}) {
    UpdateInfo same = newer;
    same.latest = latest;
    EXPECT_EQ(decide_update(same, 8970).step, Step::kContinue) << latest;
  }
  EXPECT_EQ(decide_update(UpdateInfo{Status::kOffline}, 8970).step, Step::kContinue);

  const UpdateDecision unreadable = decide_update(UpdateInfo{Status::kUnreadable}, 8970);
  EXPECT_EQ(unreadable.step, Step::kStop);
  EXPECT_EQ(unreadable.title, "霜岭软件提示 v8970");
  EXPECT_EQ(unreadable.text, "连接服务器出错，请稍后重试！\r\n");

  UpdateInfo refused{Status::kRefused};
  refused.error = "此版本已停止服务";
  const UpdateDecision stop = decide_update(refused, 8970);
  EXPECT_EQ(stop.step, Step::kStop);
  EXPECT_EQ(stop.title, "霜岭软件提示 v8970");
  EXPECT_EQ(stop.text, "获取更新信息失败，请稍后重试！\r\n此版本已停止服务");
}

TEST(UpdaterCommand, ComposedByteExact) {
  UpdaterCommand c;
  c.savename = "SlateKeeper.exe";
  c.savepath = "C:\\Program Files\\霜岭";
  c.url = "https://svc.example/files/new.exe";
  EXPECT_EQ(compose_updater_command(c),
            "-savetype:[update] -savename:[SlateKeeper.exe] -savepath:[C:\\Program Files\\霜岭] -md5:[] "
            "-url:[https://svc.example/files/new.exe] -start:[1] -run:[]");
  c.md5 = "0123456789abcdef0123456789ABCDEF";
  EXPECT_NE(compose_updater_command(c).find(" -md5:[0123456789abcdef0123456789ABCDEF] "), std::string::npos);
}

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
  auto with = [](auto change) {
    UpdaterCommand c;
    c.savename = "SlateKeeper.exe";
    c.savepath = "C:\\SK";
    c.url = "https://svc.example/new.exe";
    change(c);
    const UpdaterArgs args{c.savetype, c.savename, c.savepath, c.md5, c.url, c.start, c.run};
    return updater_command_fault(args);
  };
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
    ASSERT_TRUE(args.has_value()) << url;
    EXPECT_NE(updater_command_fault(*args), nullptr) << url << " read back as " << args->url;
  }
}

TEST(UpdaterCommand, Md5MatchesOnlyThePublishedDigest) {
  const Md5Digest empty = md5("");
  EXPECT_TRUE(md5_matches("d41d8cd98f00b204e9800998ecf8427e", empty));
  EXPECT_TRUE(md5_matches("D41D8CD98F00B204E9800998ECF8427E", empty));
  EXPECT_FALSE(md5_matches("d41d8cd98f00b204e9800998ecf8427f", empty));
  EXPECT_FALSE(md5_matches("", empty));
  EXPECT_FALSE(md5_matches("d41d8cd98f00b204e9800998ecf8427e ", empty));
}

}  // namespace
}  // namespace sk::net
