// The WinInet client against the local test service: what goes on the wire, and every way an answer
// can fail — a body past the cap, a service that stalls before or during its answer, a refused port,
// and a certificate that does not verify.
#include "net/web_client_win.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include <future>
#include <string>

#include "../common/service.h"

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

}  // namespace
}  // namespace sk::net
