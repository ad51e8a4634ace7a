/*
 * Feeds literal names, stamps and server answers to the script exchange functions and checks the
 * rows, bytes, messages and requests that come back; no request is sent. The first store is read
 * from an HTML page, the second from JSON listings and base64 file contents, and uploads and
 * deletions go to the second. The remote file name links these parts: an upload packs stamp, user
 * and script into it, and the listing splits them out again. Results carry optional fields, so
 * many tests check that a message is absent as well as what it says.
 */
#include "net/exchange.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fake_web.h"
#include "support/base64.h"
#include "script/script_file.h"
#include "support/text.h"

namespace sk::net {
namespace {

using test::ok;

// A local clock eight hours east of UTC, so the two stamp rules meet on the same wall-clock time.
StampClock east8(bool hours_24 = true) {
  // Adding 28800 seconds before the conversion turns 1595246400, which is 12:00 UTC, into 20:00.
  // The ten-digit rule gives that same time, so one expected date serves both.
  return {hours_24, [](int64_t utc) -> std::optional<DateTime> { return from_seconds(utc + 8 * 3600); }};
}

TEST(Exchange, RemoteNamesSplitIntoStampUserAndScript) {
  const struct {
    std::string_view name;
    RemoteName parts;
  } cases[] = {
      {"$1595246400000#bob@zuroro_farm.ini", {"1595246400000", "bob", "farm"}},
      {"zuroro_nostamp.ini", {"", "", "nostamp"}},
      {"$1595246400#alice@myzurorofarm.ini", {"1595246400", "alice", "farm"}},  // no "_" to drop
      {"$12@x#zuroro__a.ini", {"12@x", "", "_a"}},  // "@" before "#": no user; one "_" only is dropped
      {"#bob@zuroro_a.txt", {"", "bob", ""}},
      {"$123", {"", "", ""}},
      {"", {"", "", ""}},
  };
  for (const auto& c : cases) {
    const RemoteName got = split_remote_name(c.name);
    EXPECT_EQ(got.stamp, c.parts.stamp) << c.name;
    EXPECT_EQ(got.user, c.parts.user) << c.name;
    EXPECT_EQ(got.script, c.parts.script) << c.name;
  }
}

// Ten digits count seconds and follow the clock's hour format, while the longer and 12-digit
// stamps count milliseconds and do not. So 159524640000 is 159524640 seconds, 08:24 UTC, shown as
// 16:24. A sign or a letter among the digits gives empty text.
TEST(Exchange, StampsBecomeDatesByTheirLength) {
  const struct {
    std::string_view stamp;
    bool hours_24;
    std::string date;
  } cases[] = {
      {"1595246400", true, "2020-07-20 20:00:00"},     // seconds from 08:00 on the first day
      {"1595246400", false, "2020-07-20 08:00:00"},    // 12-hour digits, no marker
      {"1595217600", false, "2020-07-20 12:00:00"},    // noon stays 12
      {"1595174400", false, "2020-07-20 12:00:00"},    // midnight reads 12 too
      {"0000000000", true, "1970-01-01 08:00:00"},
      {"1595246400000", true, "2020-07-20 20:00:00"},  // milliseconds UTC, shown local
      {"1595246400999", false, "2020-07-20 20:00:00"},  // always 24-hour
      {"159524640000", true, "1975-01-21 16:24:00"},   // 12 digits are milliseconds too
      {"", true, ""},
      {"15952464x0", true, ""},
      {"-1595246400", true, ""},
      {"9999999999999999", true, ""},                  // past year 9999: no date rather than a wrap
      {"999999999999999", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(stamp_date(c.stamp, east8(c.hours_24)), c.date) << c.stamp;
  // A clock that cannot convert the time leads to empty text, not to a date in UTC.
  EXPECT_EQ(stamp_date("1595246400000", {true, [](int64_t) { return std::optional<DateTime>(); }}), "");
}

// The stamp table as the list shows it under the time pictures of 24-hour and 12-hour locales (and a
// user's own picture): the hour format follows the picture for ten digits only.
TEST(Exchange, StampTableUnderA24HourAndA12HourLocale) {
  // Quoted text in a picture is literal and must not decide the format: the 'h' in the third
  // picture does not make it a 12-hour one, nor does the 'Hrs' in the last make it a 24-hour one.
  // With 12-hour pictures noon and midnight share one expected text, since the date carries no
  // marker.
  const struct {
    std::string_view picture;
    std::string ten, noon, midnight, millis;
  } locales[] = {
      {"HH:mm:ss", "2020-07-20 20:00:00", "2020-07-20 12:00:00", "2020-07-20 00:00:00", "2020-07-20 20:00:00"},  // zh-CN
      {"H:mm:ss", "2020-07-20 20:00:00", "2020-07-20 12:00:00", "2020-07-20 00:00:00", "2020-07-20 20:00:00"},   // de-DE
      {"H 'h' mm", "2020-07-20 20:00:00", "2020-07-20 12:00:00", "2020-07-20 00:00:00", "2020-07-20 20:00:00"},
      {"h:mm:ss tt", "2020-07-20 08:00:00", "2020-07-20 12:00:00", "2020-07-20 12:00:00", "2020-07-20 20:00:00"},  // en-US
      {"tt h:mm:ss", "2020-07-20 08:00:00", "2020-07-20 12:00:00", "2020-07-20 12:00:00", "2020-07-20 20:00:00"},  // zh-TW
      {"hh:mm:ss 'Hrs'", "2020-07-20 08:00:00", "2020-07-20 12:00:00", "2020-07-20 12:00:00", "2020-07-20 20:00:00"},
  };
  for (const auto& l : locales) {
    SCOPED_TRACE(std::string(l.picture));
    const StampClock clock = east8(script::time_picture_uses_24_hours(l.picture));
    EXPECT_EQ(stamp_date("1595246400", clock), l.ten);
    EXPECT_EQ(stamp_date("1595217600", clock), l.noon);
    EXPECT_EQ(stamp_date("1595174400", clock), l.midnight);
    EXPECT_EQ(stamp_date("1595246400000", clock), l.millis);
  }
  EXPECT_TRUE(script::time_picture_uses_24_hours("")) << "no picture read: 24 hours";
}

// A sequence counts only when complete: E4 needs two following bytes in the range 80 to BF and F0
// needs three, so E4 B8 41 fails on its last byte. A two-byte lead such as C3 proves nothing,
// because C3 A9 is also a valid GBK pair.
TEST(Exchange, Utf8IsRecognisedByItsMarkOrFirstWideSequence) {
  const struct {
    std::string_view bytes;
    bool utf8;
  } cases[] = {
      {"", false},
      {"\xEF\xBB\xBF", true},
      {"\xEF\xBB\xBFtask", true},
      {"task=\xE4\xB8\xAD", true},            // 中 in UTF-8
      {"task=\xF0\x9F\x98\x80", true},        // a four-byte sequence
      {"task=\xD6\xD0", false},               // 中 in GBK
      {"task=\xC3\xA9", false},               // a two-byte lead does not count
      {"\xE4\xB8", false},                    // cut short
      {"\xE4\xB8\x41", false},
      {"\xF0\x9F\x98", false},
      {"\xF8\x80\x80\x80", false},
      {"plain ascii", false},
      {"\xD6\xD0 then \xE4\xB8\xAD", false},  // the first wide byte decides
  };
  // PrintToString escapes the bytes, which keeps a failure readable when they are not valid text.
  for (const auto& c : cases) EXPECT_EQ(looks_like_utf8(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
}

// ---- First store --------------------------------------------------------------------------------

std::string page_row(std::string_view href, std::string_view name, std::string_view author, std::string_view time) {
  // The values are inserted without HTML escaping, so callers pass text that holds no quotes or
  // angle brackets.
  return "<tr>\n<td class=\"ini_down\"><a href=\"" + std::string(href) + "\">" + std::string(name) +
         "</a></td>\n<td class=\"ini_author\">" + std::string(author) + "</td>\n<td class=\"ini_time\">" +
         std::string(time) + "</td>\n</tr>\n";
}

TEST(Exchange, FirstStorePageGivesOneRowPerScript) {
  const std::string page = "<html><div id=\"ZURORO_CENTER\"><table>\n" +
                           page_row("http://s/a.ini", "农场", "bob", "2020-07-20") +
                           page_row("http://s/b.ini", "b", "乐乐", "2021-01-02") + "</table></div></html>";
  // Row numbers start at 1 and are text, and the label repeats the row count.
  const ListOutcome out = read_first_store_page(ok(page));
  EXPECT_FALSE(out.message);
  EXPECT_EQ(out.label, "获取到2个脚本，双击即可快速下载");
  ASSERT_EQ(out.rows.size(), 2u);
  EXPECT_EQ(out.rows[0].number, "1");
  EXPECT_EQ(out.rows[0].name, "农场");
  EXPECT_EQ(out.rows[0].path, "http://s/a.ini");
  EXPECT_EQ(out.rows[0].user, "bob");
  EXPECT_EQ(out.rows[0].time, "2020-07-20");
  EXPECT_EQ(out.rows[1].number, "2");
  EXPECT_EQ(out.rows[1].user, "乐乐");
}

TEST(Exchange, FirstStorePageWithoutRowsOrWithoutTheCentre) {
  // The centre marker is present but there are no rows, which means an empty store and not a
  // failure. It is in lower case here and in upper case in the test above, so its case must not
  // matter.
  const ListOutcome empty = read_first_store_page(ok("<html>zuroro_center<table></table></html>"));
  EXPECT_EQ(empty.label, "暂无共享脚本！");
  EXPECT_TRUE(empty.rows.empty());
  EXPECT_FALSE(empty.message);

  const std::string rows = page_row("http://s/a.ini", "a", "b", "c");
  // Three ways to fail share one message: rows without the marker, no answer at all, and a body
  // over the limit. The padding alone is kMaxListingBytes long, so the marker and rows in front of
  // it push the total past the limit.
  for (const Response& r : {ok("<html>" + rows + "</html>"), Response{},
                            ok("zuroro_center" + rows + std::string(kMaxListingBytes, ' '))}) {
    const ListOutcome out = read_first_store_page(r);
    ASSERT_TRUE(out.message);
    EXPECT_EQ(out.message->text, "无法连接霜岭脚本共享中心，暂时无法下载，请稍后使用此功能！");
    EXPECT_EQ(out.message->icon, MessageIcon::Information);
    // No label and no rows may accompany the message, even though two of these bodies contain a
    // row that could be read.
    EXPECT_FALSE(out.label);
    EXPECT_TRUE(out.rows.empty());
  }
}

TEST(Exchange, FirstStoreScriptsAreWrittenUnchangedWhenTheyAreScripts) {
  // The description holds GBK bytes, which must come back untouched; this path does no conversion,
  // unlike read_store_file.
  const std::string gbk_script = "[1]\r\nTASK=y-1,2:3;\r\ntask_des=\xD6\xD0\r\n";
  const DownloadOutcome good = read_first_store_script("农场", ok(gbk_script));
  EXPECT_EQ(good.bytes, gbk_script);
  EXPECT_FALSE(good.message);
  // An error page can arrive as an ordinary answer, so the content itself has to look like a
  // script before any bytes are handed out.
  for (const Response& r : {ok("<html>404</html>"), Response{}}) {
    const DownloadOutcome bad = read_first_store_script("农场", r);
    EXPECT_FALSE(bad.bytes);
    ASSERT_TRUE(bad.message);
    EXPECT_EQ(bad.message->text, "农场此脚本本版本软件无法识别，因此不能下载！");
  }
}

// The name becomes part of a path, so separators, "..", a colon, a wildcard, control characters
// and empty text give no file name at all; they are not stripped or replaced.
TEST(Exchange, OnlySafeScriptNamesBecomeFileNames) {
  EXPECT_EQ(script_file_name("农场"), "zuroro_农场.ini");
  EXPECT_EQ(script_file_name(std::string(kMaxScriptNameBytes, 'a')), "zuroro_" + std::string(kMaxScriptNameBytes, 'a') + ".ini");
  // The last name is given its length of 3 because a plain literal would end at the NUL and arrive
  // as "a".
  for (std::string_view name : std::initializer_list<std::string_view>{"", "..\\..\\evil", "../evil", "a..b", "a/b", "a\\b", "c:x", "a\tb", "a*b",
                                std::string_view("a\0b", 3)})
    EXPECT_FALSE(script_file_name(name)) << testing::PrintToString(name);
  // The limit is inclusive and applies to the name alone, without the prefix and ending:
  // kMaxScriptNameBytes passes above, one more is refused.
  EXPECT_FALSE(script_file_name(std::string(kMaxScriptNameBytes + 1, 'a')));
}

// ---- Second store -------------------------------------------------------------------------------

std::string entry(std::string_view name, std::string_view sha = "s1") {
  // The JSON library turns a list of pairs that each start with a string into an object, so this
  // dumps one listing entry and not nested arrays.
  return nlohmann::json{{"name", name}, {"path", "scripts/" + std::string(name)}, {"sha", sha}, {"type", "file"}}.dump();
}

TEST(Exchange, ListingSkipsOtherFilesButKeepsTheirNumbers) {
  const std::string body = "[" + entry("$1595246400000#bob@zuroro_farm.ini", "abc") + "," + entry("notes.txt") + "," +
                           entry("zuroro_nostamp.ini") + "," + entry("$1595246400#amy@zuroro_old.INI") + "," +
                           entry("$1595246400#amy@zuroro_old.ini") + "]";
  // Entries 2 and 4 are skipped, so the rows are numbered 1, 3 and 5 while the label still says 5.
  // Renumbering the rows would break their match with the positions in the store's answer.
  const ListOutcome out = read_listing(ok(body), east8(), "tok");
  EXPECT_FALSE(out.message);
  EXPECT_EQ(out.label, "获取到5个脚本，双击即可快速下载");  // every entry counts
  ASSERT_EQ(out.rows.size(), 3u);
  EXPECT_EQ(out.rows[0].number, "1");
  EXPECT_EQ(out.rows[0].name, "farm");
  EXPECT_EQ(out.rows[0].path, "scripts/$1595246400000#bob@zuroro_farm.ini");
  EXPECT_EQ(out.rows[0].user, "bob");
  EXPECT_EQ(out.rows[0].time, "2020-07-20 20:00:00");
  EXPECT_EQ(out.rows[0].sha, "abc");
  EXPECT_EQ(out.rows[1].number, "3");
  EXPECT_EQ(out.rows[1].name, "nostamp");
  EXPECT_EQ(out.rows[1].user, "");
  EXPECT_EQ(out.rows[1].time, "");
  EXPECT_EQ(out.rows[2].number, "5");  // ".INI" is not ".ini"
  EXPECT_EQ(out.rows[2].time, "2020-07-20 20:00:00");

  const ListOutcome empty = read_listing(ok("[]"), east8(), "tok");
  EXPECT_EQ(empty.label, "暂无共享脚本！");
  EXPECT_FALSE(empty.message);
}

TEST(Exchange, ListingRefusalsAndBadShapesEndInTheirMessage) {
  // The server may echo the access token in its error text. The token passed as the last argument
  // is replaced with "***" before the text reaches the user.
  const ListOutcome refused = read_listing(ok(R"({"message":"Not Found: tok-123 is not valid"})"), east8(), "tok-123");
  ASSERT_TRUE(refused.message);
  EXPECT_EQ(refused.message->text, "数据返回异常，无法获取列表！\r\nNot Found: *** is not valid");
  EXPECT_EQ(refused.message->title, "zuroro 共享");
  EXPECT_EQ(refused.message->icon, MessageIcon::Warning);

  // Spaces before the closing bracket keep this valid JSON, so the size limit is the only reason
  // to refuse it.
  const std::string big_array = "[" + entry("a.ini") + std::string(kMaxListingBytes, ' ') + "]";
  // One malformed entry rejects the whole listing, as in the body where a good entry is followed
  // by "x"; no partial list is shown. A "message" that is not text counts as a bad shape, not as a
  // refusal to quote.
  for (const std::string& body :
       {std::string(), std::string("null"), std::string("<html>"), std::string(R"({"items":[]})"),
        std::string(R"({"message":5})"), std::string("[1]"), std::string(R"([{"name":5,"path":"p","sha":"s"}])"),
        std::string(R"([{"name":"a.ini","path":"p"}])"), std::string(R"([{"name":"a.ini","path":["p"],"sha":"s"}])"),
        "[" + entry("a.ini") + ",\"x\"]", big_array}) {
    const ListOutcome out = read_listing(ok(body), east8(), "tok");
    // The cut to 80 bytes keeps the oversized body out of the failure output.
    ASSERT_TRUE(out.message) << body.substr(0, 80);
    EXPECT_EQ(out.message->text, "无法解析数据内容，请稍后重试！") << body.substr(0, 80);
    EXPECT_TRUE(out.rows.empty());
    EXPECT_FALSE(out.label);
  }
}

std::string file_answer(std::string_view content, std::string_view type = "file", std::string_view encoding = "base64") {
  // The content goes in as given, so a case can pass real base64, broken base64 or line breaks;
  // the defaults describe a normal file.
  return nlohmann::json{{"type", type}, {"encoding", encoding}, {"content", content}, {"name", "x.ini"}}.dump();
}

// A file recognised as UTF-8 loses its mark and is converted, so E4 B8 AD becomes D6 D0, while GBK
// content passes through unchanged. Line breaks inside the base64 are ignored: "dGFz" and "az0x"
// join to "task=1". An empty file gives neither bytes nor a message, so a caller must not assume
// that one of them is set.
TEST(Exchange, StoreFilesAreDecodedAndUtf8BecomesGbk) {
  const struct {
    const char* what;
    std::string answer;
    std::optional<std::string> bytes;
    std::string message;
  } cases[] = {
      {"UTF-8 with a mark", file_answer(base64_encode("\xEF\xBB\xBFtask=\xE4\xB8\xAD\r\n")), "task=\xD6\xD0\r\n", ""},
      {"UTF-8 without a mark", file_answer(base64_encode("task=\xE4\xB8\xAD")), "task=\xD6\xD0", ""},
      {"GBK stays as it is", file_answer(base64_encode("task=\xD6\xD0")), "task=\xD6\xD0", ""},
      {"line breaks in the content", file_answer("dGFz\r\naz0x\n"), "task=1", ""},
      {"empty file", file_answer(""), std::nullopt, ""},
      {"a directory", file_answer("dGFzaw==", "dir"), std::nullopt, "当前请求无法下载，因为其不是文件数据！"},
      {"no type", R"({"encoding":"base64","content":"dGFzaw=="})", std::nullopt, "当前请求无法下载，因为其不是文件数据！"},
      {"another encoding", file_answer("task", "file", "none"), std::nullopt, "当前请求无法下载，因为其无法解码！"},
      {"content not base64", file_answer("t@sk!"), std::nullopt, "当前请求无法下载，因为其无法解码！"},
      {"content a number", R"({"type":"file","encoding":"base64","content":12})", std::nullopt,
       "当前请求无法下载，因为其无法解码！"},
      {"refused", R"({"message":"404 Not Found"})", std::nullopt, "数据返回异常，下载失败！\r\n404 Not Found"},
      {"not JSON", "<html>", std::nullopt, "无法解析数据内容，请稍后重试！"},
      {"an array", "[]", std::nullopt, "无法解析数据内容，请稍后重试！"},
  };
  for (const auto& c : cases) {
    const DownloadOutcome out = read_store_file(ok(c.answer), "tok");
    EXPECT_EQ(out.bytes, c.bytes) << c.what;
    // An absent message compares as empty text, which is why the successful cases expect "".
    EXPECT_EQ(out.message ? out.message->text : "", c.message) << c.what;
  }
}

// ---- Upload and deletion --------------------------------------------------------------------------

TEST(Exchange, UploadsUpToFiveMebibytes) {
  EXPECT_FALSE(upload_size_refusal(0));
  // The limit is 5 * 1024 * 1024 = 5242880 bytes and is itself allowed; the first refused size is
  // one byte more, and the title quotes the actual size.
  EXPECT_FALSE(upload_size_refusal(5'242'880));
  const auto refused = upload_size_refusal(5'242'881);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->text, "文件大于5M，不允许上传！");
  EXPECT_EQ(refused->title, "文件超过限制，5242881");
}

TEST(Exchange, UploadNamesCarryThe13DigitStampAndTheUser) {
  const DateTime at{2020, 7, 20, 20, 0, 0};
  // The stamp is the seconds since 1970-01-01 08:00 times 1000 plus the milliseconds: 1595246400 *
  // 1000 + 7. One second and 50 ms after that start give "1050", so short stamps are not padded to
  // 13 digits.
  EXPECT_EQ(upload_stamp(at, 7), "1595246400007");
  EXPECT_EQ(upload_stamp(at, 999), "1595246400999");
  EXPECT_EQ(upload_stamp({1970, 1, 1, 8, 0, 1}, 50), "1050");
  EXPECT_EQ(upload_commit_message(8970, {2021, 3, 4, 5, 6, 7}), "SlateKeeper_8970 Submit 20210304050607");
  EXPECT_EQ(remote_path("scripts", "1595246400007", "bob", "zuroro_farm.ini"), "scripts/$1595246400007#bob@zuroro_farm.ini");
  // What the listing reads back from such a name.
  const RemoteName back = split_remote_name("$1595246400007#bob@zuroro_farm.ini");
  // Thirteen digits are read as milliseconds in UTC, so a clock eight hours ahead shows the time
  // the upload started from; the 7 ms are dropped.
  EXPECT_EQ(stamp_date(back.stamp, east8()), "2020-07-20 20:00:00");
  EXPECT_EQ(back.user, "bob");
  EXPECT_EQ(back.script, "farm");
}

TEST(Exchange, UploadBodyIsJsonWhateverTheTokenAndMessageHold) {
  // If the body were joined from strings, this quote and brace would end the token early and add a
  // second "content" field.
  const std::string token = R"(t"},"content":"evil\)";
  // The length of 9 is needed because the bytes contain a NUL: five for "task=", two for the
  // character, then 00 and FF.
  const std::string bytes("task=\xD6\xD0\0\xFF", 9);
  const std::string body = upload_body(token, bytes, "SlateKeeper_8970 Submit \"quoted\"");
  // The ordered type keeps the fields as they were written, so the checks below see their real
  // order; the plain type would sort the keys.
  const auto parsed = nlohmann::ordered_json::parse(body);
  ASSERT_EQ(parsed.size(), 3u);
  auto it = parsed.begin();
  EXPECT_EQ(it.key(), "access_token");
  EXPECT_EQ(*it, token);
  EXPECT_EQ((++it).key(), "content");
  EXPECT_EQ(base64_decode(it->get<std::string>()), bytes);
  EXPECT_EQ((++it).key(), "message");
  EXPECT_EQ(*it, "SlateKeeper_8970 Submit \"quoted\"");

  // The token travels in the body, so the upload address carries none. The path is encoded as a
  // single value: "/" becomes %2F and the space becomes "+".
  const Request r = upload_request({"http://h/api", "scripts", "tok"}, "scripts/$1#bob@a b.ini", body);
  EXPECT_EQ(r.url, "http://h/api/contents/scripts%2F%241%23bob%40a+b.ini");
  EXPECT_EQ(r.method, kPost);
  EXPECT_EQ(r.body, body);
  EXPECT_EQ(r.extra_headers, "Content-Type: application/json;charset=UTF-8");
}

TEST(Exchange, EveryValueInTheAddressesIsEncoded) {
  // Left as it is, this token would end at "&" and add a parameter named b to the address.
  const StoreConfig store{"http://h/api", "scripts", "a&b=c"};
  EXPECT_EQ(contents_address(store, "scripts"), "http://h/api/contents/scripts?access_token=a%26b%3Dc");
  // A deletion has no body, so token, sha and message all go into the query. The "@" of the fixed
  // message prefix stays as it is, while the "&" in the user name becomes %26.
  const Request del = delete_request(store, "scripts/$1#bob@x.ini", "s&ha", "b&b");
  EXPECT_EQ(del.url,
            "http://h/api/contents/scripts%2F%241%23bob%40x.ini?access_token=a%26b%3Dc&sha=s%26ha&message=diveza@b%26b");
  EXPECT_EQ(del.method, kDelete);
  EXPECT_TRUE(del.body.empty());
  EXPECT_TRUE(del.extra_headers.empty());
}

TEST(Exchange, OnlyTheOwnerMayDelete) {
  EXPECT_FALSE(delete_refusal("bob", "bob"));
  // The comparison is exact: a difference in case is refused, and so is an empty name.
  for (std::string_view other : {"alice", "", "Bob"}) {
    const auto refused = delete_refusal(other, "bob");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, "您无权删除别人的共享！");
    EXPECT_EQ(refused->title, "zuroro 共享");
  }
}

// "$", "#" and "@" separate the parts of a remote name, so a user name holding one would be split
// wrongly when read back. They are removed along with slashes and control characters. A configured
// name with nothing left, such as "$#@", falls back to the account name, and that in turn to
// "user".
TEST(Exchange, UserNamesHoldNoDelimiters) {
  const struct {
    std::string_view configured, account, name;
  } cases[] = {
      {"", "bob", "bob"},           {"", "b$o#b@x", "bobx"}, {"amy", "bob", "amy"},   {"$#@", "bob", "bob"},
      {"", "$#@", "user"},          {"", "", "user"},        {"a/b\\c", "", "abc"},   {"李雷", "", "李雷"},
      {"x\ty", "", "xy"},
  };
  for (const auto& c : cases) EXPECT_EQ(exchange_user_name(c.configured, c.account), c.name) << c.configured << "|" << c.account;
}

TEST(Exchange, ChangeAnswersGiveTheirMessages) {
  // A commit with a text sha means success, and a text "message" means refusal. Other valid JSON
  // is an unknown error that quotes the answer with the token masked. A missing sha lands there
  // too, but a sha or message of the wrong type is reported as unreadable.
  const struct {
    Change change;
    std::string body;
    std::string text;
    MessageIcon icon;
  } cases[] = {
      {Change::kUpload, R"({"content":{},"commit":{"sha":"c0ffee"}})", "上传成功！请点击获取资源列表刷新查看\r\n命令标识：c0ffee",
       MessageIcon::Information},
      {Change::kDelete, R"({"commit":{"sha":"c0ffee"}})", "删除成功！请刷新查看\r\n命令标识：c0ffee", MessageIcon::Information},
      {Change::kUpload, R"({"message":"sha is missing"})", "数据返回异常，上传失败！\r\nsha is missing", MessageIcon::Warning},
      {Change::kDelete, R"({"message":"sha is missing"})", "数据返回异常，删除失败！\r\nsha is missing", MessageIcon::Warning},
      {Change::kUpload, R"({"ok":"tok"})", "上传失败，未知错误！\r\n{\"ok\":\"***\"}", MessageIcon::Information},
      {Change::kDelete, R"({"commit":{}})", "删除失败，未知错误！\r\n{\"commit\":{}}", MessageIcon::Information},
      {Change::kDelete, "[1]", "删除失败，未知错误！\r\n[1]", MessageIcon::Information},
      {Change::kUpload, R"({"commit":{"sha":1}})", "无法解析数据内容，请稍后重试！", MessageIcon::Warning},
      {Change::kUpload, R"({"message":null})", "无法解析数据内容，请稍后重试！", MessageIcon::Warning},
      {Change::kDelete, "", "无法解析数据内容，请稍后重试！", MessageIcon::Warning},
  };
  for (const auto& c : cases) {
    const Message m = change_result(c.change, ok(c.body), "tok");
    EXPECT_EQ(m.text, c.text) << c.body;
    EXPECT_EQ(m.icon, c.icon) << c.body;
    EXPECT_EQ(m.title, "zuroro 共享");
  }
  // A long answer is cut at a whole character.
  const Message long_answer = change_result(Change::kUpload, ok("{\"x\":\"" + std::string(3000, '\xE4') + "\"}"), "");
  EXPECT_LT(long_answer.text.size(), 1100u);
  std::string wide;
  // These are 300 characters of three bytes each after 601 single-byte letters, so a cut that
  // counts bytes could easily fall inside a character.
  for (int i = 0; i < 300; ++i) wide += "中";
  const Message cut = change_result(Change::kUpload, ok("{\"x\":\"" + std::string(601, 'a') + wide + "\"}"), "");
  // A character cut in half would not survive the trip to GBK and back unchanged, so equality
  // shows that the text ends on a whole one.
  EXPECT_EQ(gbk_to_utf8(utf8_to_gbk(cut.text)), cut.text) << "the cut split a character";
  EXPECT_TRUE(cut.text.ends_with("……"));
}

// An answer that did not come (in time) after the request may have reached the store: the result is
// unknown, not a failure. One that never left says what it always said.
TEST(Exchange, AChangeWhoseAnswerWasLostHasAnUnknownResult) {
  Response lost;
  // This flag alone separates the cases: the same empty response without it, checked at the end of
  // the test, gives the ordinary unreadable-answer message.
  lost.outcome_unknown = true;
  const Message upload = change_result(Change::kUpload, lost, "tok");
  EXPECT_TRUE(upload.text.starts_with("上传结果未知：")) << upload.text;
  EXPECT_EQ(upload.icon, MessageIcon::Warning);
  const Message deletion = change_result(Change::kDelete, lost, "tok");
  EXPECT_TRUE(deletion.text.starts_with("删除结果未知：")) << deletion.text;
  EXPECT_EQ(change_result(Change::kUpload, Response{}, "tok").text, "无法解析数据内容，请稍后重试！");
}

}  // namespace
}  // namespace sk::net
