/*
 * Follows a notice from the service's response to the values, offers and decisions taken from it.
 * fetch_notices asks the WebClient, accepts a body that holds the section header, stores a GBK
 * copy and reads the values, unscrambling some with the key; otherwise it returns fallbacks and
 * leaves the old copy alone. scramble is the inverse of unscramble, which lets the tests build
 * their own input. FakeWeb supplies the response and records the requests, and NoticeFetch gives
 * each of its tests a separate directory.
 */
#include "net/notices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "../../common/files.h"
#include "fake_web.h"
#include "support/text.h"

namespace sk::net {
namespace {

namespace fs = std::filesystem;
using test::FakeWeb;

constexpr std::string_view kKey = "12345";

// Written the way the service's publisher writes a scrambled value.
std::string scramble(std::string_view text, std::string_view key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Each GBK byte is XORed with 0x10 and written as two hex digits, so h (0x68) becomes 78.
  for (char c : utf8_to_gbk(text)) {
    // Without the cast a GBK byte above 0x7F could be negative where char is signed, and b >> 4
    // would index before kHex.
    const auto b = static_cast<unsigned char>(c ^ 0x10);
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out + scramble_suffix(key);
}

// The suffix is nine digits of the key's MD5 in upper case, starting at the third. It lets
// unscramble tell whether a value was made with the same key.
TEST(Unscramble, SuffixIsTheKeysDigestSlice) {
  // md5("12345") = 827ccb0eea8a706c4c34a16891f84e7b
  EXPECT_EQ(scramble_suffix(kKey), "7CCB0EEA8");
}

TEST(Unscramble, Cases) {
  // Hex digits are read in either case, but the suffix has to match exactly and stand at the very
  // end.
  const std::string suffix = scramble_suffix(kKey);
  std::string lower_suffix = suffix;
  for (char& c : lower_suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Case {
    const char* name;
    std::string value;
    std::string want;
  } const cases[] = {
      {"round trip", scramble("https://视频.example/a?b=1", kKey), "https://视频.example/a?b=1"},
      {"lower-case hex", "7879" + suffix, "hi"},
      {"suffix only", suffix, ""},
      {"suffix of another key", scramble("hi", "54321"), ""},
      {"suffix in lower case", "7879" + lower_suffix, ""},
      {"suffix not at the end", "7879" + suffix + "7879", ""},
      {"shorter than a suffix", suffix.substr(1), ""},
      {"empty", "", ""},
      {"pair not starting with a digit is skipped", "zz78" "G0" "79" + suffix, "hi"},
      {"pair read as far as it is hex", "787g" + suffix, "h\x17"},
      {"odd last character ignored", "78797" + suffix, "hi"},
      {"plain text ends at a zero byte", "78" "10" "79" + suffix, "h"},
  };
  // Values are decoded pair by pair: 7g yields just 7, and 0x07 ^ 0x10 is 0x17, while zz and G0
  // add nothing and decoding goes on. The pair 10 gives zero, which ends the text before 79.
  for (const auto& c : cases) EXPECT_EQ(unscramble(c.value, kKey), c.want) << c.name;
}

// The closing bracket belongs to the header, so [shuangling_old] does not count. On success the
// result is the decoded text in GBK, not the raw body.
TEST(NoticeCopy, NeedsTheSectionHeaderInAnyCase) {
  EXPECT_EQ(notice_copy("[SHUANGLING]\r\nnotify=你好"), std::optional<std::string>("[SHUANGLING]\r\nnotify=\xC4\xE3\xBA\xC3"));
  EXPECT_TRUE(notice_copy("\xEF\xBB\xBF; x\n[ShuangLing]\n").has_value());
  EXPECT_FALSE(notice_copy("<html>404 Not Found</html>").has_value());
  EXPECT_FALSE(notice_copy("[shuangling_old]").has_value());
  EXPECT_FALSE(notice_copy(std::string("x\0[shuangling]", 14)).has_value()) << "the text ends at a zero byte";
  EXPECT_FALSE(notice_copy("").has_value());
}

class NoticeFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel test processes apart; clearing the directory first
    // removes what an interrupted run may have left.
    dir_ = fs::temp_directory_path() / ("sk_notices_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Agent line, copy path, key and fallbacks stay the same, so the tests vary just the address and
  // the answer; nullopt stands for being offline.
  Notices fetch(const std::optional<std::string>& address) {
    return fetch_notices(web_, address, "User-Agent: ZORizi(c) v8970", copy(), kKey, fallbacks_);
  }
  fs::path copy() const { return dir_ / "shuangling_vip.ini"; }

  fs::path dir_;
  FakeWeb web_;
  const NoticeFallbacks fallbacks_{"https://svc/skp/load/?ver=8970", "https://movies.example", "https://music.example"};
};

TEST_F(NoticeFetch, ReadsEveryValueAndKeepsTheCopy) {
  // Of the values compared below, tj, muisc and the rivo ones are scrambled and the others plain.
  // The rivo ones come from a second section.
  const std::string body =
      "[shuangling]\r\n"
      "notify=今晚维护\r\n"
      "welcome_img=https://svc/w.png\r\n"
      "welcome_img_url=https://svc/w\r\n"
      "welcome_msg=欢迎\r\n"
      "welcome_msg_url=https://svc/m\r\n"
      "welcome_show=1\r\n"
      "zuroro_share=https://svc/share\r\n"
      "zuroro_upload=https://svc/upload\r\n"
      "tj=" + scramble("https://movies.svc", kKey) + "\r\n"
      "muisc=" + scramble("https://music.svc", kKey) + "\r\n"
      "qrcode=q\r\n"
      "run_1=tool.exe<" + scramble("https://svc/tool.exe", kKey) + ">@start_1\r\n"
      "[zuroro]\r\n"
      "rivo_share=" + scramble("https://api.svc/v5", kKey) + "\r\n"
      "rivo_dir=" + scramble("脚本", kKey) + "\r\n"
      "rivo_ak=" + scramble("token", "54321") + "\r\n";  // another key: the check fails
  web_.answer = test::ok(body);
  const Notices n = fetch("https://svc/skp/shuangling_vip.ini?client=8970");

  ASSERT_EQ(web_.asked.size(), 1u);
  EXPECT_EQ(web_.asked[0].url, "https://svc/skp/shuangling_vip.ini?client=8970");
  EXPECT_EQ(web_.asked[0].method, kGet);
  EXPECT_EQ(web_.asked[0].extra_headers, "User-Agent: ZORizi(c) v8970");
  // The copy keeps the whole body, so the run line is in it with its address still scrambled.
  EXPECT_EQ(sk::test::slurp(copy()), utf8_to_gbk(body));

  EXPECT_TRUE(n.loaded);
  EXPECT_EQ(n.notify, "今晚维护");
  EXPECT_EQ(n.welcome_img, "https://svc/w.png");
  EXPECT_EQ(n.welcome_img_url, "https://svc/w");
  EXPECT_EQ(n.welcome_msg, "欢迎");
  EXPECT_EQ(n.welcome_msg_url, "https://svc/m");
  EXPECT_EQ(n.welcome_show, "1");
  EXPECT_EQ(n.zuroro_share, "https://svc/share");
  EXPECT_EQ(n.zuroro_upload, "https://svc/upload");
  EXPECT_EQ(n.tj, "https://movies.svc");
  EXPECT_EQ(n.muisc, "https://music.svc");
  EXPECT_EQ(n.qrcode, "q");
  EXPECT_EQ(n.rivo_share, "https://api.svc/v5");
  EXPECT_EQ(n.rivo_dir, "脚本");
  EXPECT_EQ(n.rivo_ak, "");
}

TEST_F(NoticeFetch, LoadedNoticeLeavesMissingKeysEmpty) {
  web_.answer = test::ok("[Shuangling]\r\nnotify=\r\n");
  const Notices n = fetch("https://svc/n");
  EXPECT_TRUE(n.loaded);
  EXPECT_EQ(n.welcome_img_url, "") << "the fallback is only for an unavailable notice";
  EXPECT_EQ(n.tj, "");
  EXPECT_EQ(n.muisc, "");
}

TEST_F(NoticeFetch, UnavailableNoticeFallsBackAndKeepsTheOldCopy) {
  // Holds an offer, which must survive a failed fetch byte for byte.
  const std::string old = "[shuangling]\r\nrun_1=a.exe<00>\r\n";
  struct Case {
    const char* name;
    std::optional<std::string> address;
    Response answer;
    size_t asked;
  } const cases[] = {
      {"offline", std::nullopt, test::ok("[shuangling]\r\nnotify=x"), 0},
      {"unreachable", "https://svc/n", Response{}, 1},
      {"failed with a body", "https://svc/n", {.ok = false, .body = "[shuangling]\r\nnotify=x", .raw_headers = ""}, 1},
      {"no section header", "https://svc/n", test::ok("notify=x\r\n"), 1},
  };
  // The offline row carries a valid answer to show that the client is not even asked, and the
  // failed row a valid body to show that the ok flag decides.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each row, so a row that overwrites the copy cannot affect the next. The
    // request list is cleared because the fake keeps adding to it.
    sk::test::spit(copy(), old);
    web_.asked.clear();
    web_.answer = c.answer;
    const Notices n = fetch(c.address);
    EXPECT_EQ(web_.asked.size(), c.asked);
    EXPECT_FALSE(n.loaded);
    EXPECT_EQ(n.notify, "");
    EXPECT_EQ(n.welcome_img_url, fallbacks_.welcome_img_url);
    EXPECT_EQ(n.tj, fallbacks_.tj);
    EXPECT_EQ(n.muisc, fallbacks_.muisc);
    EXPECT_EQ(n.rivo_share, "");
    EXPECT_EQ(sk::test::slurp(copy()), old);
  }
}

TEST(ExtensionOffers, ReadsTheLinesOfTheCopy) {
  const std::string text =
      "[shuangling]\r\n"
      "notify=x\r\n"
      "run_tool=工具.exe<ABC123>@start_1\r\n"
      "DOWN_big pack=资料包<DEF>\r\n"
      "browser_=页面<0A0B>@start_0\r\n"
      "run_odd=noaddress\r\n"
      "walk_1=not<an offer>\r\n"
      "run_x=a.exe<1>@start_2\r\n";
  // Four lines qualify. The type ends at the underscore, even with nothing after it, and keeps its
  // case; the bracketed address is handed on undecoded. A mode other than @start_0 or @start_1
  // becomes empty without costing the offer, but a missing address or an unknown type does.
  const auto offers = extension_offers(text);
  struct Want {
    const char *type, *name, *address, *mode;
  } const want[] = {
      {"run", "工具.exe", "ABC123", "@start_1"},
      {"DOWN", "资料包", "DEF", ""},
      {"browser", "页面", "0A0B", "@start_0"},
      {"run", "a.exe", "1", ""},
  };
  ASSERT_EQ(offers.size(), std::size(want));
  for (size_t i = 0; i < offers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(offers[i].type, want[i].type);
    EXPECT_EQ(offers[i].name, want[i].name);
    EXPECT_EQ(offers[i].address, want[i].address);
    EXPECT_EQ(offers[i].mode, want[i].mode);
  }
  EXPECT_TRUE(extension_offers("").empty());
}

TEST(WelcomeChoice, TheSwitchHoldsUnlessTheNoticeInsists) {
  struct Case {
    bool switched_off;
    const char* show;
    const char* img;
    Welcome want;
  } const cases[] = {
      {true, "", "http://h/w.png", Welcome::kSwitchedOff}, {true, "0", "", Welcome::kSwitchedOff},
      {true, "1", "http://h/w.png", Welcome::kOpen},       {true, "1", "", Welcome::kNone},
      {false, "", "http://h/w.png", Welcome::kOpen},       {false, "", "", Welcome::kNone},
  };
  // Two steps: a set switch ends it unless welcome_show is "1", then the image address decides
  // between kOpen and kNone. So "1" without an image gives kNone.
  for (const auto& c : cases) {
    Notices n;
    n.welcome_show = c.show;
    n.welcome_img = c.img;
    EXPECT_EQ(welcome_choice(c.switched_off, n), c.want) << c.switched_off << "/" << c.show << "/" << c.img;
  }
}

TEST(LabelBlinks, WhenItLeadsSomewhereOrTheNoticeInsists) {
  struct Case {
    const char* url;
    const char* show;
    bool blinks;
  } const cases[] = {
      {"", "", false}, {"http://h/m", "", true}, {"", "1", true}, {"", "0", false}, {"", "11", false},
  };
  // The value must be exactly "1", since "11" does not count. The message is set in each row to
  // show that it has no effect.
  for (const auto& c : cases) {
    Notices n;
    n.welcome_msg = "text alone does not blink";
    n.welcome_msg_url = c.url;
    n.welcome_show = c.show;
    EXPECT_EQ(label_blinks(n), c.blinks) << c.url << "/" << c.show;
  }
}

// A name must be a single path component and no device. A device name counts in any case and with
// an extension or blank after it, as in nul.txt and AUX .bat, but not inside a longer word, so
// console.exe and com10.exe pass. A colon would name a drive or a stream, and Windows strips a
// trailing dot or blank, so the file would get another name than the one checked.
TEST(SafeFileName, Cases) {
  struct Case {
    const char* name;
    bool safe;
  } const cases[] = {
      {"tool.exe", true},       {"工具 v2.bat", true},     {"a..b.exe", true},      {"console.exe", true},
      {"com10.exe", true},      {"", false},               {".", false},            {"..", false},
      {"..\\evil.exe", false},  {"../evil.exe", false},    {"sub/a.exe", false},    {"C:evil.exe", false},
      {"a.exe:stream", false},  {"a?.exe", false},         {"a*.exe", false},       {"a<b>.exe", false},
      {"a|b.exe", false},       {"a\"b.exe", false},       {"a\tb.exe", false},     {"a.exe.", false},
      {"a.exe ", false},        {"CON", false},            {"nul.txt", false},      {"Com1.exe", false},
      {"lpt9", false},          {"AUX .bat", false},       {"conout$", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_safe_file_name(c.name), c.safe) << c.name;
  // The length limit is inclusive: 255 characters pass, 256 do not.
  EXPECT_FALSE(is_safe_file_name(std::string(256, 'a')));
  EXPECT_TRUE(is_safe_file_name(std::string(255, 'a')));
}

}  // namespace
}  // namespace sk::net
