#pragma once
// The web request as the online features compose it, and the text conversions around it. Everything
// here decides what goes on the wire; the WinInet adapter only sends it (no proxy, certificates
// verified, bounded time-outs) and feeds the answer back through BodyReader and fit_raw_headers.
// Program text is UTF-8; the body is bytes, sent and returned as they are.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace sk::net {

// Reads are this big at most (and never wait for more than has arrived); a read of 0 bytes ends the
// body.
inline constexpr size_t kReadChunkBytes = 1024;
// The raw response headers must fit this buffer, terminating zero included.
inline constexpr size_t kRawHeadersBytes = 5000;
// A larger body counts as a failed request: nothing the service publishes comes near it.
inline constexpr size_t kMaxBodyBytes = size_t{16} << 20;
// Connect, send and receive each give up after this, so a dead service cannot hold the start-up
// (which fetches on the UI thread) for minutes.
inline constexpr uint32_t kTimeoutMs = 10000;
// The whole request (connect, send, answer) ends within this, whatever the server does: the caller
// stops waiting at the deadline, whatever the transport is blocked in, so a service that trickles a
// byte now and then or stalls mid-answer cannot hold it longer. Request::limit_ms can shorten it.
inline constexpr uint32_t kWholeRequestMs = 60000;
// The start-up's requests (the notice file, the update question) run before any window exists.
inline constexpr uint32_t kStartupRequestMs = 15000;
// Redirects followed at most, each checked (redirect_allowed).
inline constexpr int kMaxRedirects = 5;

// Which redirects a GET follows. kSameOrigin is for downloads that lead to running code: a redirect
// to another origin (or to plain http) would get around the check of the address the user confirmed.
enum class Redirects { kAny, kSameOrigin };

inline constexpr std::string_view kDefaultAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// Method indexes the callers use.
enum Method : int { kGet = 0, kPost, kHead, kPut, kOptions, kDelete, kTrace, kConnect };

struct Request {
  std::string url;            // http:// or https://; without a scheme it is http://
  int method = kGet;          // index into the verb table; anything else is GET
  std::string body;           // bytes sent for every verb but GET
  std::string extra_headers;  // lines separated by CR LF, no trailing CR LF
  bool complete_headers = true;
  bool capitalise_header_names = true;
  uint32_t limit_ms = kWholeRequestMs;  // the whole request's bound
  Redirects redirects = Redirects::kAny;
  // Once a stop is requested, the caller stops waiting at once (a window closing, the exit).
  std::stop_token cancel;
};

// Where a URL connects and what it asks for.
struct Target {
  bool https = false;
  std::string host;    // lower-cased, without the port
  uint16_t port = 0;   // the URL's own port, else 443 for https and 80 for http
  std::string object;  // path and query exactly as written; "/" when there is none
};

// Everything the transport sends for one request.
struct Outgoing {
  std::string verb;
  Target target;
  std::string agent;    // the internet handle's agent string
  std::string headers;  // header text handed to the send, CR LF separated
  std::string body;     // empty for GET
};

struct Response {
  bool ok = false;          // connected and read a whole body within the cap and the bound
  std::string body;         // empty unless ok
  std::string raw_headers;  // status line and headers, CR LF separated (see fit_raw_headers)
  // Not ok, and yet the request may have reached the server, which may have acted on it: its answer
  // was cut, or did not come within the bound. A caller must not report that nothing happened.
  bool outcome_unknown = false;
  std::string url;               // where the answer came from: the request's address or a redirect's
  std::string refused_redirect;  // the target of a redirect that was not followed (not ok then)
};

// The seam the online features call; the product's implementation is WinInet, tests use fakes.
class WebClient {
 public:
  virtual ~WebClient() = default;
  virtual Response request(const Request& request) = 0;
};

// "GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT" for 0-7; "GET" otherwise.
std::string_view method_verb(int method);

// Rewrites each line's name so every "-"-separated part starts upper-case ("user-agent: x" ->
// "User-Agent: x"); the rest of a part and everything from the ":" on stay as they are. Lines
// without ":" are dropped.
std::string capitalise_header_names(std::string_view headers);

// The value of the first "User-Agent:" line (any case), trimmed of spaces; kDefaultAgent without
// one. An empty value falls back to the trimmed text after the first ":" of the headers.
std::string agent_string(std::string_view headers);

// Adds what the headers lack (name searches ignore case): "Accept: */*" (alone when the headers are
// empty), "Referer: " + url, "Accept-Language: zh-cn" and, for POST, the form content type.
std::string complete_headers(std::string_view headers, std::string_view url, std::string_view verb);

// Splits a URL into its connection and object. Host and scheme compare lower-cased; the object keeps
// the URL's own spelling. A fragment is never sent. Nothing (no request) for an empty host, a port
// outside 1-65535, or control characters or spaces anywhere in the URL.
std::optional<Target> split_url(std::string_view url);

// True for an address the default browser may be handed: http:// or https:// (any case) that
// split_url() accepts. A page named by the service must never start a local program.
bool is_web_address(std::string_view url);

// Where a redirect from `from` leads: its Location resolved against `from` (an absolute http(s)
// address, "//host/path", "/path" or a relative path); nothing when it cannot be one.
std::optional<std::string> redirect_target(std::string_view from, std::string_view location);

// Whether a redirect from `from` to `to` may be followed: `to` must be a web address, never plain
// http after https; under kSameOrigin it must keep the origin (scheme, host and port).
bool redirect_allowed(Redirects rule, std::string_view from, std::string_view to);

// The whole request as the transport sends it; nothing when the URL cannot be split.
std::optional<Outgoing> compose(const Request& request);

// Collects the body read by read in chunks of at most kReadChunkBytes.
class BodyReader {
 public:
  // Appends one read's bytes. Returns true while more reads are wanted: an empty chunk ends the
  // body, and a body that grows past kMaxBodyBytes is given up (failed()).
  bool add(std::string_view chunk);
  void fail() { failed_ = true; }  // a read reported an error: the partial body is not used
  bool failed() const { return failed_; }
  bool done() const { return done_; }
  // The body once done and not failed; empty otherwise.
  std::string take();

 private:
  std::string body_;
  bool done_ = false;
  bool failed_ = false;
};

// The raw header text as callers see it: the headers when they fit kRawHeadersBytes with their
// terminating zero, else kRawHeadersBytes spaces (the untouched buffer).
std::string fit_raw_headers(std::string_view headers);

// Response body (UTF-8) -> GBK bytes: up to the first zero byte, a leading byte-order mark dropped;
// characters GBK lacks become '?'.
std::string decode_utf8_to_gbk(std::string_view body);
// The same text as program text (UTF-8 holding only what GBK can hold).
std::string decode_utf8(std::string_view body);
// GBK text (up to its first zero byte) -> UTF-8 bytes, no terminating zero.
std::string encode_utf8(std::string_view gbk);
// Percent-encodes the UTF-8 bytes of program text: zero bytes skipped, ' ( ) * - . 0-9 A-Z a-z _
// kept, space -> "+", anything else "%XX" upper-case ("a b/中" -> "a+b%2F%E4%B8%AD").
std::string url_encode(std::string_view text);

}  // namespace sk::net
