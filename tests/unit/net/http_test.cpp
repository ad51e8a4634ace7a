/*
 * Covers the parts of an HTTP exchange that need no network. On the way out, URLs are split and
 * checked, redirects resolved and judged, and compose turns a Request into target, verb, headers,
 * agent and body. On the way back, BodyReader gathers chunks until an empty read, fit_raw_headers
 * bounds the header text, and the decoders convert the bytes. Expected values are exact strings,
 * so header order, line breaks and letter case are checked too.
 */
#include "net/http.h"

#include <gtest/gtest.h>

#include <string>

namespace sk::net {
namespace {

TEST(SplitUrl, ConnectsWhereTheUrlSays) {
  struct Case {
    const char* url;
    bool https;
    const char* host;
    uint16_t port;
    const char* object;
  } const cases[] = {
      {"http://example.com:8080/a?b=c", false, "example.com", 8080, "/a?b=c"},
      {"https://example.com", true, "example.com", 443, "/"},
      {"https://example.com/", true, "example.com", 443, "/"},
      {"http://example.com", false, "example.com", 80, "/"},
      {"HTTPS://Host.Example/Path/X?Q=Ab", true, "host.example", 443, "/Path/X?Q=Ab"},
      {"example.com/skp/x.ini?client=8970", false, "example.com", 80, "/skp/x.ini?client=8970"},
      {"https://h:8443", true, "h", 8443, "/"},
      {"http://h:/x", false, "h", 80, "/x"},
      {"http://h?x=1", false, "h", 80, "/?x=1"},
      {"http://h/a?b#frag", false, "h", 80, "/a?b"},
      {"http://[::1]:8080/a", false, "[::1]", 8080, "/a"},
      {"http://[::1]/a", false, "[::1]", 80, "/a"},
      {"http://h/a//b/", false, "h", 80, "/a//b/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto t = split_url(c.url);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->https, c.https);
    EXPECT_EQ(t->host, c.host);
    EXPECT_EQ(t->port, c.port);
    EXPECT_EQ(t->object, c.object);
  }
}

TEST(SplitUrl, RefusesWhatCannotBeRequested) {
  // Ports 0 and 65536 lie just outside the range 1 to 65535, and the longer number must not wrap
  // into it. A CR LF let through in the object would start a header line of its own in the
  // request.
  for (const char* url : {"", "http://", "https:///a", "http://:80/", "http://h:0/", "http://h:65536/",
                          "http://h:99999999999999999999/", "http://h/a b", "http://h/a\r\nX-Evil: 1",
                          "http://h/\x7F"}) {
    EXPECT_FALSE(split_url(url).has_value()) << url;
    EXPECT_FALSE(compose({.url = url}).has_value()) << url;
  }
}

// Stricter than split_url: an address without a scheme can be requested there but is no web
// address here, so h/a fails.
TEST(WebAddress, OnlyHttpAndHttpsThatCanBeRequested) {
  struct Case {
    const char* url;
    bool web;
  } const cases[] = {
      {"http://h/a", true},        {"HTTPS://h", true},      {"https://h:8443/p?q#f", true},
      {"h/a", false},              {"file:///C:/x.exe", false}, {"C:\\Windows\\x.exe", false},
      {"\\\\srv\\share\\x.exe", false}, {"mailto:a@b", false}, {"http://", false},
      {"http://h/a b", false},     {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_web_address(c.url), c.web) << c.url;
}

TEST(Redirect, TargetResolvesEveryFormOfLocation) {
  // The base has a port, a directory and a query to show what each form keeps. //cdn.example takes
  // over just the scheme, /other also host and port, and a.exe replaces what follows the last
  // slash of the path, so the old ?x=1 goes too. Dot segments stay as written.
  const std::string from = "https://svc.example:8443/files/dir/tool.exe?x=1";
  struct Case {
    const char* location;
    std::optional<std::string> target;
  } const cases[] = {
      {"https://cdn.example/a.exe", "https://cdn.example/a.exe"},
      {"HTTP://cdn.example/a.exe", "HTTP://cdn.example/a.exe"},
      {"//cdn.example/a.exe", "https://cdn.example/a.exe"},
      {"/other/a.exe", "https://svc.example:8443/other/a.exe"},
      {"a.exe", "https://svc.example:8443/files/dir/a.exe"},
      {"../a.exe?y=2", "https://svc.example:8443/files/dir/../a.exe?y=2"},
      {"  /a.exe ", "https://svc.example:8443/a.exe"},
      {"", std::nullopt},
      {"file:///C:/evil.bat", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"https://", std::nullopt},
      {"/a b.exe", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(redirect_target(from, c.location), c.target) << c.location;
  EXPECT_EQ(redirect_target("http://127.0.0.1/x/y", "z"), "http://127.0.0.1/x/z");
}

TEST(Redirect, RunDownloadsStayInTheirOriginAndNothingDropsToPlainHttp) {
  struct Case {
    const char* from;
    const char* to;
    bool any, same_origin;
  } const cases[] = {
      {"https://svc.example/a", "https://svc.example/b", true, true},
      {"https://svc.example/a", "https://SVC.example:443/b", true, true},
      {"https://svc.example/a", "https://cdn.example/b", true, false},  // another host
      {"https://svc.example/a", "https://svc.example:8443/b", true, false},  // another port
      {"https://svc.example/a", "http://svc.example/b", false, false},  // plain http after https
      {"http://127.0.0.1:5000/a", "http://127.0.0.1:5000/b", true, true},
      {"http://127.0.0.1:5000/a", "http://localhost:5000/b", true, false},  // another origin, also local
      {"http://127.0.0.1:5000/a", "http://198.51.100.7/evil.bat", true, false},
      {"http://127.0.0.1:5000/a", "https://127.0.0.1:5000/b", true, false},  // another scheme
      {"https://svc.example/a", "ftp://svc.example/b", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(redirect_allowed(Redirects::kAny, c.from, c.to), c.any) << c.from << " -> " << c.to;
    EXPECT_EQ(redirect_allowed(Redirects::kSameOrigin, c.from, c.to), c.same_origin) << c.from << " -> " << c.to;
  }
}

TEST(MethodVerb, TableAndOutOfRange) {
  // Positions matter, since the method number indexes this table; a number outside 0 to 7 falls
  // back to GET.
  const char* const verbs[] = {"GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(method_verb(i), verbs[i]);
  for (int i : {-1, 8, 100}) EXPECT_EQ(method_verb(i), "GET") << i;
}

TEST(Compose, HeadersAndAgent) {
  const std::string url = "http://h/a?b=C";
  const std::string tail = "\r\nReferer: " + url + "\r\nAccept-Language: zh-cn";
  // Expected when a POST has its headers completed and the caller gave no Content-Type.
  const std::string form = "\r\nContent-Type: application/x-www-form-urlencoded";
  struct Case {
    const char* name;
    Request request;
    std::string headers;
    std::string agent;
  } const cases[] = {
      {"nothing given", {.url = url}, "Accept: */*" + tail, std::string(kDefaultAgent)},
      {"nothing given, POST", {.url = url, .method = kPost}, "Accept: */*" + tail + form,
       std::string(kDefaultAgent)},
      {"lower-case agent line",
       {.url = url, .extra_headers = "user-agent: ZORizi(a@b) v8970"},
       "User-Agent: ZORizi(a@b) v8970\r\nAccept: */*" + tail,
       "ZORizi(a@b) v8970"},
      {"names capitalised part by part, lines without a colon dropped",
       {.url = url, .method = kPost,
        .extra_headers = "x-my-HEADER: a-b: c\r\nno colon here\r\ncontent-type: application/json;charset=UTF-8"},
       "X-My-HEADER: a-b: c\r\nContent-Type: application/json;charset=UTF-8\r\nAccept: */*" + tail,
       std::string(kDefaultAgent)},
      {"present headers are not added again, whatever their case",
       {.url = url, .extra_headers = "accept: text/html\r\nreferer: r\r\naccept-language: en"},
       "Accept: text/html\r\nReferer: r\r\nAccept-Language: en", std::string(kDefaultAgent)},
      {"Accept-Language alone is no Accept",
       {.url = url, .extra_headers = "Accept-Language: en"},
       "Accept-Language: en\r\nAccept: */*\r\nReferer: " + url, std::string(kDefaultAgent)},
      {"capitalising off keeps names and still finds the agent",
       {.url = url, .extra_headers = "user-agent:  x y  \r\nfoo", .capitalise_header_names = false},
       "user-agent:  x y  \r\nfoo\r\nAccept: */*" + tail, "x y"},
      {"completing off sends the headers alone",
       {.url = url, .method = kPost, .extra_headers = "a-b: 1", .complete_headers = false}, "A-B: 1",
       std::string(kDefaultAgent)},
      {"completing off, no headers", {.url = url, .complete_headers = false}, "", std::string(kDefaultAgent)},
      {"only lines without a colon", {.url = url, .extra_headers = "junk\r\nmore junk"},
       "Accept: */*" + tail, std::string(kDefaultAgent)},
  };
  // Capitalising raises the first letter of each dash-separated part and leaves the rest, so
  // x-my-HEADER becomes X-My-HEADER. It also drops lines without a colon: with it off, foo
  // survives. Completing is a separate switch, so a-b still turns into A-B when that is off. The
  // agent is trimmed for its own field while the header line keeps its blanks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = compose(c.request);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->headers, c.headers);
    EXPECT_EQ(out->agent, c.agent);
  }
}

TEST(Compose, BodyGoesWithEveryVerbButGet) {
  // Runs one step past both ends of the table: -1 and 8 become GET and so lose the body. The last
  // two body bytes are GBK and must come through unconverted.
  for (int m = -1; m <= 8; ++m) {
    const auto out = compose({.url = "https://h/x", .method = m, .body = "k=v&\xD6\xD0"});
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->verb, method_verb(m));
    EXPECT_EQ(out->body, out->verb == "GET" ? "" : "k=v&\xD6\xD0") << m;
    EXPECT_EQ(out->target.object, "/x");
  }
}

TEST(AgentString, EmptyValueFallsBackToTheFirstValue) {
  EXPECT_EQ(agent_string("User-Agent:"), "");
  EXPECT_EQ(agent_string("User-Agent:   "), "");
  // With an empty agent value the expected text is what follows the first colon, trimmed, up to
  // the end of the headers, so the second line is part of it.
  EXPECT_EQ(agent_string("Via: p\r\nUser-Agent: "), "p\r\nUser-Agent:");
  EXPECT_EQ(agent_string("X-User-Agent: a\r\nUser-Agent: b"), "a");  // the first match wins
}

TEST(BodyReader, CollectsChunksUntilAnEmptyRead) {
  BodyReader r;
  std::string want;
  for (int i = 0; i < 5; ++i) {
    // The last chunk is short on purpose: 17 bytes do not end the body, an empty read does.
    const std::string chunk(i == 4 ? 17 : kReadChunkBytes, static_cast<char>('a' + i));
    EXPECT_TRUE(r.add(chunk));
    want += chunk;
  }
  // An early take must also leave the collected bytes in place, since the final take still expects
  // them.
  EXPECT_TRUE(r.take().empty()) << "no body before the read that ends it";
  EXPECT_FALSE(r.add(""));
  EXPECT_TRUE(r.done());
  EXPECT_FALSE(r.add("late")) << "nothing after the end";
  EXPECT_EQ(r.take(), want);
}

TEST(BodyReader, ABodyOverTheCapFails) {
  // One byte below the cap, so one more lands exactly on it and is accepted, while two go one
  // over. The bytes already held are then given up as well, and a closing empty read does not
  // bring them back.
  const std::string big(kMaxBodyBytes - 1, 'x');
  BodyReader fits;
  EXPECT_TRUE(fits.add(big));
  EXPECT_TRUE(fits.add("y"));
  EXPECT_FALSE(fits.add(""));
  EXPECT_EQ(fits.take().size(), kMaxBodyBytes);

  BodyReader over;
  EXPECT_TRUE(over.add(big));
  EXPECT_FALSE(over.add("yz"));
  EXPECT_TRUE(over.failed());
  EXPECT_FALSE(over.add(""));
  EXPECT_EQ(over.take(), "");
}

TEST(BodyReader, AReadErrorDropsThePartialBody) {
  BodyReader r;
  EXPECT_TRUE(r.add("[shuangling]\r\nnoti"));
  // Without the failed state the empty read below would pass half a notice off as whole, and its
  // section header would already look valid.
  r.fail();
  EXPECT_FALSE(r.add(""));
  EXPECT_EQ(r.take(), "");
}

TEST(RawHeaders, FitOrTheUntouchedBuffer) {
  // The status line with its CR LF takes 24 bytes, so the total is 24 + (kRawHeadersBytes - 25),
  // one below the buffer size and the longest text that fits.
  const std::string fits = "HTTP/1.1 404 Not Found\r\n" + std::string(kRawHeadersBytes - 25, 'h');
  ASSERT_EQ(fits.size(), kRawHeadersBytes - 1);
  EXPECT_EQ(fit_raw_headers(fits), fits);
  EXPECT_EQ(fit_raw_headers(fits + "h"), std::string(kRawHeadersBytes, ' '));
  EXPECT_EQ(fit_raw_headers(""), "");
}

TEST(UrlEncode, Cases) {
  struct Case {
    std::string text, want;
  } const cases[] = {
      {"a b/中", "a+b%2F%E4%B8%AD"},
      {"'()*-._09AZaz", "'()*-._09AZaz"},
      {"~!\"#$%&+,:;<=>?@[\\]^`{|}", "%7E%21%22%23%24%25%26%2B%2C%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D"},
      {std::string("a\0b", 3), "ab"},
      {"\r\n\t", "%0D%0A%09"},
      {"", ""},
  };
  // Encoding works per UTF-8 byte, so 中 becomes three escapes, and a blank becomes a plus sign. A
  // zero byte is left out without ending the text.
  for (const auto& c : cases) EXPECT_EQ(url_encode(c.text), c.want) << c.text;
}

// A character GBK cannot hold becomes one question mark even in the UTF-8 result, so both outputs
// stay in step; a leading byte order mark is dropped. Literals are split before b because it is a
// hex digit and would be read as part of the escape.
TEST(Utf8Boundary, DecodeStopsAtZeroAndKeepsWhatGbkHolds) {
  struct Case {
    std::string body, text, gbk;
  } const cases[] = {
      {"中文 ok", "中文 ok", "\xD6\xD0\xCE\xC4 ok"},
      {std::string("前\0后", 7), "前", "\xC7\xB0"},
      {"\xEF\xBB\xBF[shuangling]", "[shuangling]", "[shuangling]"},
      {"a\xF0\x9F\x98\x80" "b", "a?b", "a?b"},  // not in GBK
      {"a\xFF" "b", "a?b", "a?b"},              // not UTF-8
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_utf8(c.body), c.text) << c.body;
    EXPECT_EQ(decode_utf8_to_gbk(c.body), c.gbk) << c.body;
  }
}

TEST(Utf8Boundary, EncodeGbkStopsAtZero) {
  EXPECT_EQ(encode_utf8("\xD6\xD0" "a"), "中a");
  EXPECT_EQ(encode_utf8(std::string("\xD6\xD0\0b", 4)), "中");
  EXPECT_EQ(encode_utf8(""), "");
}

}  // namespace
}  // namespace sk::net
