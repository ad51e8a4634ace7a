#include "net/web_client_win.h"

#include <windows.h>
#include <wininet.h>

#include "support/handle_win.h"
#include "support/wide_win.h"

namespace sk::net {
namespace {

struct InternetTraits {
  static HINTERNET invalid() { return nullptr; }
  static void close(HINTERNET h) { InternetCloseHandle(h); }
};
using InternetHandle = Handle<HINTERNET, InternetTraits>;

// Set on the session so the connection and the request inherit them. WinInet's defaults are far
// longer (or unbounded for receives on some systems), and the start-up fetch runs on the UI thread.
void bound_waits(HINTERNET h) {
  DWORD ms = kTimeoutMs;
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                       INTERNET_OPTION_DATA_SEND_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT})
    InternetSetOptionW(h, option, &ms, sizeof ms);
  DWORD one_try = 1;
  InternetSetOptionW(h, INTERNET_OPTION_CONNECT_RETRIES, &one_try, sizeof one_try);
}

std::string raw_headers(HINTERNET request) {
  DWORD bytes = 0;
  HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &bytes, nullptr);
  if (bytes == 0) return {};
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  if (!HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS_CRLF, text.data(), &bytes, nullptr)) return {};
  text.resize(bytes / sizeof(wchar_t));
  return fit_raw_headers(narrow(text));
}

}  // namespace

Response WinInetClient::request(const Request& request) {
  const auto out = compose(request);
  if (!out) return {};

  // Declared in opening order, so they close request, connection, session.
  InternetHandle session{InternetOpenW(widen(out->agent).c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)};
  if (!session) return {};
  bound_waits(session.get());
  InternetHandle connection{InternetConnectW(session.get(), widen(out->target.host).c_str(), out->target.port,
                                             L"", L"", INTERNET_SERVICE_HTTP, 0, 0)};
  if (!connection) return {};
  // No security flags are loosened: a certificate that does not verify ends the request.
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NEED_FILE |
                      (out->target.https ? INTERNET_FLAG_SECURE : INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS);
  InternetHandle req{HttpOpenRequestW(connection.get(), widen(out->verb).c_str(), widen(out->target.object).c_str(),
                                      L"HTTP/1.1", nullptr, nullptr, flags, 0)};
  if (!req) return {};
  bound_waits(req.get());

  const std::wstring headers = widen(out->headers);
  void* body = out->body.empty() ? nullptr : const_cast<char*>(out->body.data());
  if (!HttpSendRequestW(req.get(), headers.c_str(), static_cast<DWORD>(headers.size()), body,
                        static_cast<DWORD>(out->body.size())))
    return {};

  // Each read waits at most the receive time-out; the whole body is bounded too, so a service that
  // trickles a byte now and then cannot hold the caller indefinitely.
  const ULONGLONG deadline = GetTickCount64() + kWholeRequestMs;
  BodyReader reader;
  char chunk[kReadChunkBytes];
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(req.get(), chunk, sizeof chunk, &got) || (got > 0 && GetTickCount64() > deadline)) {
      reader.fail();
      break;
    }
    if (!reader.add(std::string_view(chunk, got))) break;
  }
  if (reader.failed()) return {};
  Response response;
  response.ok = true;
  response.body = reader.take();
  response.raw_headers = raw_headers(req.get());
  return response;
}

}  // namespace sk::net
