// The WinInet client against the local test service: what goes on the wire, and every way an answer
// can fail — a body past the cap, a service that stalls before or during its answer or trickles it,
// a refused port, a certificate that does not verify, redirects — and that nothing of the second
// store's requests reaches the Internet cache.
#include "net/web_client_win.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <wininet.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include "../common/service.h"
#include "net/exchange.h"
#include "support/wide_win.h"

namespace sk::net {
namespace {

using test::service_base;
using test::service_tls_base;

// Runs one request with a bound far above the client's own time-outs, so a client that hangs fails
// the test instead of stalling the run.
Response bounded_request(const Request& r) {
  auto done = std::async(std::launch::async, [r] { return WinInetClient().request(r); });
  if (done.wait_for(std::chrono::milliseconds(kWholeRequestMs + 2 * kTimeoutMs)) != std::future_status::ready)
    throw std::runtime_error("the request did not end within its bounds: " + r.url);
  return done.get();
}

Response get(const std::string& url, std::string headers = {}) {
  Request r;
  r.url = url;
  r.extra_headers = std::move(headers);
  return bounded_request(r);
}

TEST(WebClient, SendsTheComposedRequest) {
  const std::string url = service_base("ok/echo?b=c&d=%E4%B8%AD");
  const Response r = get(url, "user-agent: ZORizi(contact@example) v8970\r\nx-trace-id: 7");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.body.starts_with("GET /ok/echo?b=c&d=%E4%B8%AD HTTP/1.1\r\n")) << r.body;
  const std::string lines[] = {"User-Agent: ZORizi(contact@example) v8970\r\n", "X-Trace-Id: 7\r\n",
                               "Accept: */*\r\n", "Referer: " + url + "\r\n", "Accept-Language: zh-cn\r\n"};
  for (const std::string& line : lines)
    EXPECT_NE(r.body.find(line), std::string::npos) << "missing " << line << " in\n" << r.body;
  EXPECT_TRUE(r.raw_headers.starts_with("HTTP/1.1 200 OK\r\n")) << r.raw_headers;
}

TEST(WebClient, PostSendsItsBodyAndTheFormType) {
  Request r;
  r.url = service_base("ok/echo");
  r.method = kPost;
  r.body = std::string("a=1&b=\x01\xff", 8);
  const Response answer = bounded_request(r);
  ASSERT_TRUE(answer.ok);
  EXPECT_NE(answer.body.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << answer.body;
  EXPECT_TRUE(answer.body.ends_with("\r\n\r\n" + r.body)) << answer.body;
}

TEST(WebClient, ErrorPageIsABodyLikeAnyOther) {
  const Response r = get(service_base("ok/no/such/route"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.body, "no route");
  EXPECT_TRUE(r.raw_headers.starts_with("HTTP/1.1 404")) << r.raw_headers;
}

TEST(WebClient, BodyCapIsSixteenMebibytes) {
  const Response at_cap = get(service_base("ok/big/" + std::to_string(kMaxBodyBytes)));
  ASSERT_TRUE(at_cap.ok);
  EXPECT_EQ(at_cap.body.size(), kMaxBodyBytes);
  const std::string over_cap[] = {"ok/big/" + std::to_string(kMaxBodyBytes + 1), "huge/skp/shuangling_vip.ini"};
  for (const std::string& route : over_cap) {
    const Response over = get(service_base(route));
    EXPECT_FALSE(over.ok) << route;
    EXPECT_TRUE(over.body.empty()) << route;
  }
}

// Each waits out one time-out of the client: the service answers nothing, or half an answer.
TEST(WebClient, StalledServiceFailsWithinTheTimeOuts) {
  for (const char* route : {"updstall/skp/update", "stallbody/skp/shuangling_vip.ini"}) {
    const Response r = get(service_base(route));
    EXPECT_FALSE(r.ok) << route;
    EXPECT_TRUE(r.body.empty()) << route;
  }
}

TEST(WebClient, UnusableAddressesMakeNoRequest) {
  // A port nobody listens on (the service's own, closed socket would be racy: port 1 is never ours).
  for (const char* url : {"http://127.0.0.1:1/skp/update", "http://127.0.0.1:0/", "http://exa mple/", ""}) {
    const Response r = get(url);
    EXPECT_FALSE(r.ok) << url;
  }
}

// The https listener serves with a self-signed certificate: our client refuses it. A lenient
// request over the same WinInet shows that the listener itself answers, so the refusal is the
// certificate's doing.
TEST(WebClient, SelfSignedCertificateIsRefused) {
  const std::string url = service_tls_base("ok/echo");
  const Response refused = get(url);
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.body.empty());

  const auto target = split_url(url);
  ASSERT_TRUE(target);
  HINTERNET session = InternetOpenW(L"test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  HINTERNET connection = InternetConnectW(session, L"127.0.0.1", target->port, L"", L"", INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = HttpOpenRequestW(connection, L"GET", L"/ok/echo", L"HTTP/1.1", nullptr, nullptr,
                                       INTERNET_FLAG_RELOAD | INTERNET_FLAG_SECURE, 0);
  DWORD lenient = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                  SECURITY_FLAG_IGNORE_CERT_DATE_INVALID | SECURITY_FLAG_IGNORE_WRONG_USAGE;
  InternetSetOptionW(request, INTERNET_OPTION_SECURITY_FLAGS, &lenient, sizeof lenient);
  const BOOL sent = HttpSendRequestW(request, nullptr, 0, nullptr, 0);
  char buf[64] = {};
  DWORD got = 0;
  if (sent) InternetReadFile(request, buf, sizeof buf - 1, &got);
  InternetCloseHandle(request);
  InternetCloseHandle(connection);
  InternetCloseHandle(session);
  ASSERT_TRUE(sent) << "error " << GetLastError();
  EXPECT_TRUE(std::string(buf, got).starts_with("GET /ok/echo HTTP/1.1")) << std::string(buf, got);
}

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

milliseconds since(Clock::time_point t) { return std::chrono::duration_cast<milliseconds>(Clock::now() - t); }

// The whole answer one byte a second, and an answer that never starts: the request ends at its bound
// (shortened here, below one receive time-out), not when the body is in; the server may have acted
// on the request, so the outcome is unknown.
TEST(WebClient, ATricklingOrStalledAnswerEndsAtTheRequestsBound) {
  for (const char* route : {"trickle/skp/shuangling_vip.ini", "updstall/skp/update"}) {
    Request r;
    r.url = service_base(route);
    r.limit_ms = 2000;
    const auto t0 = Clock::now();
    const Response answer = bounded_request(r);
    EXPECT_FALSE(answer.ok) << route;
    EXPECT_TRUE(answer.body.empty()) << route;
    EXPECT_TRUE(answer.outcome_unknown) << route;
    EXPECT_GE(since(t0), milliseconds(1900)) << route;
    EXPECT_LT(since(t0), milliseconds(3500)) << route;
  }
}

// A caller that stops waiting (a window closing, the exit) gets its answer at once.
TEST(WebClient, ACancelledRequestEndsAtOnce) {
  std::stop_source cancel;
  Request r;
  r.url = service_base("stall/skp/shuangling_vip.ini");
  r.cancel = cancel.get_token();
  std::thread stop([&cancel] {
    std::this_thread::sleep_for(milliseconds(300));
    cancel.request_stop();
  });
  const auto t0 = Clock::now();
  const Response answer = bounded_request(r);
  stop.join();
  EXPECT_FALSE(answer.ok);
  EXPECT_LT(since(t0), milliseconds(1500));
}

// Nothing connected, so nothing can have been done: not an unknown outcome.
TEST(WebClient, ARequestThatNeverLeftHasNoUnknownOutcome) {
  Request r;
  r.url = "http://127.0.0.1:1/store";
  r.method = kPost;
  const Response answer = bounded_request(r);
  EXPECT_FALSE(answer.ok);
  EXPECT_FALSE(answer.outcome_unknown);
}

// Redirects are followed by our rule: within the origin always, elsewhere only for ordinary requests;
// the answer says where it came from, or where a refused redirect led.
TEST(WebClient, RedirectsFollowTheirRule) {
  const std::string same = service_base("redirectsame/redirect/same/sk_marker.exe");
  for (Redirects rule : {Redirects::kAny, Redirects::kSameOrigin}) {
    Request r;
    r.url = same;
    r.redirects = rule;
    const Response answer = bounded_request(r);
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.body, "MZ extension placeholder\r\n");
    EXPECT_EQ(answer.url, service_base("redirectsame/files/sk_marker.exe"));
  }
  Request r;
  r.url = service_base("redirectother/redirect/other/sk_marker.exe");
  r.redirects = Redirects::kSameOrigin;
  const Response refused = bounded_request(r);
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.body.empty());
  EXPECT_EQ(refused.refused_redirect,
            "http://localhost:" + test::service_port("SK_SERVICE_PORT") + "/redirectother/files/sk_marker.exe");
  r.redirects = Redirects::kAny;
  const Response followed = bounded_request(r);
  ASSERT_TRUE(followed.ok);
  EXPECT_EQ(followed.body, "MZ extension placeholder\r\n");
  EXPECT_TRUE(followed.url.starts_with("http://localhost:")) << followed.url;
}

// Every file under `dir` that holds `needle`.
std::vector<std::filesystem::path> files_holding(const std::filesystem::path& dir, const std::string& needle) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.find(needle) != std::string::npos) found.push_back(it->path());
  }
  return found;
}

// The source addresses of the Internet cache's entries.
std::vector<std::string> cache_entries() {
  std::vector<std::string> urls;
  std::vector<char> buffer(4096);
  DWORD size = static_cast<DWORD>(buffer.size());
  auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
  HANDLE search = FindFirstUrlCacheEntryW(nullptr, entry, &size);
  if (!search && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    buffer.resize(size);
    entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
    search = FindFirstUrlCacheEntryW(nullptr, entry, &size);
  }
  if (!search) return urls;
  for (;;) {
    if (entry->lpszSourceUrlName) urls.push_back(narrow(entry->lpszSourceUrlName));
    size = static_cast<DWORD>(buffer.size());
    if (FindNextUrlCacheEntryW(search, entry, &size)) continue;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    buffer.resize(size);
    entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
    size = static_cast<DWORD>(buffer.size());
    if (!FindNextUrlCacheEntryW(search, entry, &size)) break;
    if (entry->lpszSourceUrlName) urls.push_back(narrow(entry->lpszSourceUrlName));
  }
  FindCloseUrlCache(search);
  return urls;
}

// The second store's requests (a listing, a file, a deletion, each with the token in its address), an
// error body that echoes the token and an answer past the cap: afterwards the Internet cache holds no
// entry of the service and no file with the token.
TEST(WebClient, SecondStoreRequestsLeaveNothingInTheInternetCache) {
  const std::string token = "test-token";
  const StoreConfig store{service_base("quiet~cache/api"), "scripts", token};
  const Request requests[] = {
      contents_request(store, "scripts"),
      contents_request(store, "scripts/notes.txt"),
      delete_request(store, "scripts/notes.txt", "not-the-sha", "tester"),
      Request{.url = service_base("quiet~cache/echo") + "?access_token=" + token},
      Request{.url = service_base("quiet~cache/big/" + std::to_string(kMaxBodyBytes + 1))},
  };
  int answered = 0;
  for (const Request& r : requests) answered += bounded_request(r).ok;
  EXPECT_EQ(answered, 4) << "all but the one past the cap";

  const std::string service = "127.0.0.1:" + test::service_port("SK_SERVICE_PORT");
  for (const std::string& url : cache_entries()) EXPECT_EQ(url.find(service), std::string::npos) << url;
  wchar_t cache[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_INTERNET_CACHE, nullptr, 0, cache), S_OK);
  for (const auto& file : files_holding(cache, token)) ADD_FAILURE() << "the token is in " << file.string();
}

}  // namespace
}  // namespace sk::net
