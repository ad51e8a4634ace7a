#include "net/web_client_win.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "net/wininet_waits_win.h"
#include "support/handle_win.h"
#include "support/test_seams_win.h"
#include "support/wide_win.h"

namespace sk::net {
namespace {

struct InternetTraits {
  static HINTERNET invalid() { return nullptr; }
  static void close(HINTERNET h) { InternetCloseHandle(h); }
};
using InternetHandle = Handle<HINTERNET, InternetTraits>;

constexpr DWORD kCancelPollMs = 50;

void bound_waits(HINTERNET h) { bound_wininet_waits(h, kTimeoutMs); }

std::string raw_headers(HINTERNET request) {
  DWORD bytes = 0;
  HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &bytes, nullptr);
  if (bytes == 0) return {};
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  if (!HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS_CRLF, text.data(), &bytes, nullptr)) return {};
  text.resize(bytes / sizeof(wchar_t));
  return fit_raw_headers(narrow(text));
}

std::string location(HINTERNET request) {
  DWORD bytes = 0;
  HttpQueryInfoW(request, HTTP_QUERY_LOCATION, nullptr, &bytes, nullptr);
  if (bytes == 0 || bytes > 8192) return {};
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  if (!HttpQueryInfoW(request, HTTP_QUERY_LOCATION, text.data(), &bytes, nullptr)) return {};
  text.resize(bytes / sizeof(wchar_t));
  return narrow(text);
}

// Errors after which the server cannot have received the request: no connection was made, or the
// secure channel was refused before anything of the request went out.
bool never_sent(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_CANNOT_CONNECT:
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
    case ERROR_INTERNET_INVALID_URL:
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case ERROR_INTERNET_SEC_INVALID_CERT:
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
    case ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED:
      return true;
    default:
      return false;
  }
}

bool is_redirect(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One request as its thread carries it out. The caller waits for `done` until the deadline (or its
// cancel flag) and then stops waiting, whatever WinInet is blocked in: the thread keeps this object
// alive, takes no further step once `abandoned` is set or the deadline has passed, and ends at the
// latest when its blocking call returns (each is bounded by the time-outs above). The caller does not
// close the thread's handles: WinInet under Wine does not wake a blocked call when its handle is
// closed, and a closed handle's value may be reused by another request before the thread's next call.
class Call {
 public:
  Call(Request request, ULONGLONG deadline) : request_(std::move(request)), deadline_(deadline) {
    done_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  }

  bool ready() const { return static_cast<bool>(done_); }
  HANDLE done() const { return done_.get(); }
  void abandon() { abandoned_ = true; }
  // Read only after `done` is set.
  Response take() { return std::move(response_); }
  bool may_have_reached() const { return may_have_reached_; }

  void run() {
    carry_out();
    SetEvent(done_.get());
  }

 private:
  bool stopped() const { return abandoned_ || GetTickCount64() >= deadline_; }

  void carry_out() {
    std::string url = request_.url;
    for (int hop = 0;; ++hop) {
      Request r = request_;
      r.url = url;
      const auto out = compose(r);
      if (!out || stopped()) return;
      std::string follow;
      if (!send(*out, url, hop, follow)) return;
      if (follow.empty()) return;
      url = std::move(follow);
    }
  }

  // One hop: sends `out` and reads its answer into response_, or sets `follow` to the address of an
  // allowed redirect. False when the request failed.
  bool send(const Outgoing& out, const std::string& url, int hop, std::string& follow) {
    // Declared in opening order, so they close request, connection, session.
    InternetHandle session{InternetOpenW(widen(out.agent).c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)};
    if (!session) return false;
    bound_waits(session.get());
    InternetHandle connection{InternetConnectW(session.get(), widen(out.target.host).c_str(), out.target.port, L"",
                                               L"", INTERNET_SERVICE_HTTP, 0, 0)};
    if (!connection) return false;
    // No security flags are loosened: a certificate that does not verify ends the request. Nothing
    // is written to the Internet cache (no file-backed reads either), no cookie is kept, and
    // redirects are ours to check (redirect_allowed).
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                        INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT |
                        (out.target.https ? INTERNET_FLAG_SECURE : 0);
    InternetHandle req{HttpOpenRequestW(connection.get(), widen(out.verb).c_str(), widen(out.target.object).c_str(),
                                        L"HTTP/1.1", nullptr, nullptr, flags, 0)};
    if (!req) return false;
    bound_waits(req.get());
    if (stopped()) return false;

    const std::wstring headers = widen(out.headers);
    void* body = out.body.empty() ? nullptr : const_cast<char*>(out.body.data());
    // From here on the server may receive the request.
    may_have_reached_ = true;
    if (!HttpSendRequestW(req.get(), headers.c_str(), static_cast<DWORD>(headers.size()), body,
                          static_cast<DWORD>(out.body.size()))) {
      if (hop == 0 && never_sent(GetLastError())) may_have_reached_ = false;
      return false;
    }
    if (stopped()) return false;

    DWORD status = 0, size = sizeof status;
    HttpQueryInfoW(req.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
    if (is_redirect(status) && out.verb == "GET") {
      const auto target = redirect_target(url, location(req.get()));
      if (target && hop < kMaxRedirects && redirect_allowed(request_.redirects, url, *target)) {
        follow = *target;
        return true;
      }
      response_.refused_redirect = target.value_or(location(req.get()));
      return false;
    }

    // Only what has arrived is read, so a server that trickles its answer cannot hold a read until a
    // whole chunk is in; the deadline is looked at between reads as well.
    BodyReader reader;
    char chunk[kReadChunkBytes];
    for (;;) {
      DWORD available = 0, got = 0;
      const bool read = InternetQueryDataAvailable(req.get(), &available, 0, 0) && !stopped() &&
                        InternetReadFile(req.get(), chunk,
                                         std::clamp<DWORD>(available, 1, static_cast<DWORD>(sizeof chunk)), &got);
      if (!read || (got > 0 && stopped())) {
        reader.fail();
        break;
      }
      if (!reader.add(std::string_view(chunk, got))) break;
    }
    if (reader.failed()) return false;
    response_.ok = true;
    response_.body = reader.take();
    response_.raw_headers = raw_headers(req.get());
    response_.url = url;
    return true;
  }

  const Request request_;
  const ULONGLONG deadline_;
  KernelHandle done_;
  std::atomic<bool> abandoned_{false};
  std::atomic<bool> may_have_reached_{false};
  Response response_;
};

DWORD WINAPI call_thread(void* p) {
  std::unique_ptr<std::shared_ptr<Call>> call(static_cast<std::shared_ptr<Call>*>(p));
  (*call)->run();
  return 0;
}

}  // namespace

Response WinInetClient::request(const Request& request) {
  if (!compose(request)) return {};
  const ULONGLONG deadline = GetTickCount64() + seamed_request_limit(request.limit_ms);
  auto call = std::make_shared<Call>(request, deadline);
  if (!call->ready()) return {};
  auto* handed = new std::shared_ptr<Call>(call);
  KernelHandle thread{CreateThread(nullptr, 0, &call_thread, handed, 0, nullptr)};
  if (!thread) {
    delete handed;
    return {};
  }
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) break;
    const DWORD wait = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, request.cancel.stop_possible() ? kCancelPollMs : deadline - now));
    if (WaitForSingleObject(call->done(), wait) == WAIT_OBJECT_0) {
      Response response = call->take();
      if (!response.ok) response.outcome_unknown = call->may_have_reached();
      return response;
    }
    if (request.cancel.stop_requested()) break;
  }
  // The bound ran out (or the caller was cancelled) with the request still under way.
  call->abandon();
  Response response;
  response.outcome_unknown = call->may_have_reached();
  return response;
}

}  // namespace sk::net
