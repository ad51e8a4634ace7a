/*
 * Prepares HTTP requests and handles their answers as plain text work, without opening a
 * connection. compose splits the address, picks the verb and agent, and completes the headers;
 * redirect_target and redirect_allowed resolve and judge a redirect with the same split_url, so
 * they agree on hosts and ports. BodyReader collects the body chunk by chunk and is the one piece
 * with state: chunks go in until add returns false, then take hands the body over. The remaining
 * functions convert text between UTF-8 and GBK and encode it for addresses.
 */
#include "net/http.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "support/text.h"

namespace sk::net {
namespace {

constexpr std::string_view kCrLf = "\r\n";

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// ASCII-only case folding: a non-ASCII byte never matches a letter.
size_t ifind(std::string_view hay, std::string_view needle) {
  // Returns early for a needle longer than the text; the loop then needs just the bound that keeps
  // hay[i + k] inside the text.
  if (needle.size() > hay.size()) return std::string_view::npos;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && ascii_lower(hay[i + k]) == ascii_lower(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

bool icontains(std::string_view hay, std::string_view needle) {
  return ifind(hay, needle) != std::string_view::npos;
}

std::string_view trim_spaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view up_to_zero(std::string_view s) { return s.substr(0, s.find('\0')); }

// Empty text counts as digits here, which lets split_url accept "host:" as a host with an empty
// port.
bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string_view method_verb(int method) {
  static constexpr std::array<std::string_view, 8> kVerbs = {"GET",     "POST",   "HEAD",  "PUT",
                                                             "OPTIONS", "DELETE", "TRACE", "CONNECT"};
  // A number outside the table falls back to GET, for which compose sends no body.
  return (method >= 0 && method < static_cast<int>(kVerbs.size())) ? kVerbs[method] : kVerbs[0];
}

std::string capitalise_header_names(std::string_view headers) {
  std::string out;
  size_t pos = 0;
  // After the last line `pos` lies past the end, which stops the loop. Empty headers pass through
  // once, have no colon and give an empty result.
  while (pos <= headers.size()) {
    size_t end = headers.find(kCrLf, pos);
    if (end == std::string_view::npos) end = headers.size();
    const std::string_view line = headers.substr(pos, end - pos);
    pos = end + kCrLf.size();
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name(line.substr(0, colon));
    // Only the first letter and letters after a hyphen change: "content-type" becomes
    // "Content-Type", and the value after the colon is left as it is.
    for (size_t i = 0; i < name.size(); ++i)
      if (i == 0 || name[i - 1] == '-') name[i] = upper(name[i]);
    if (!out.empty()) out += kCrLf;
    out += name;
    out += line.substr(colon);
  }
  return out;
}

std::string agent_string(std::string_view headers) {
  constexpr std::string_view kName = "User-Agent:";
  // The added line end gives the last header a terminator, so the search for the end of the value
  // succeeds there too.
  const std::string searched = std::string(headers) + std::string(kCrLf);
  const size_t at = ifind(searched, kName);
  if (at == std::string::npos) return std::string(kDefaultAgent);
  const size_t from = at + kName.size();
  const std::string_view value =
      trim_spaces(std::string_view(searched).substr(from, searched.find(kCrLf, from) - from));
  if (!value.empty()) return std::string(value);
  const size_t colon = headers.find(':');
  return std::string(trim_spaces(headers.substr(colon + 1)));
}

std::string complete_headers(std::string_view headers, std::string_view url, std::string_view verb) {
  std::string out = headers.empty() ? std::string("Accept: */*") : std::string(headers);
  const auto add = [&](std::string_view line) {
    out += kCrLf;
    out += line;
  };
  // The colon is part of the search, so an existing "Accept-Language:" does not pass for
  // "Accept:".
  if (!icontains(out, "Accept:")) add("Accept: */*");
  if (!icontains(out, "Referer:")) add("Referer: " + std::string(url));
  if (!icontains(out, "Accept-Language:")) add("Accept-Language: zh-cn");
  if (verb == "POST" && !icontains(out, "Content-Type:")) add("Content-Type: application/x-www-form-urlencoded");
  return out;
}

std::optional<Target> split_url(std::string_view url) {
  for (char c : url) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F) return std::nullopt;  // would break the request line or a header
  }
  Target t;
  // Lowering works byte for byte and keeps the length, so positions found in `url` are valid in
  // `low` too. The host is taken from the lowered copy, the path from the original because its
  // case matters.
  const std::string low = lowered(url);
  size_t start = 0;
  if (low.starts_with("https://")) {
    t.https = true;
    start = 8;
  } else if (low.starts_with("http://")) {
    start = 7;
  }
  const size_t end = std::min(url.find_first_of("/?#", start), url.size());
  std::string_view host = std::string_view(low).substr(start, end - start);

  const size_t colon = host.rfind(':');
  // "host:8080" splits into the host and port 8080. If the text after the last colon is not all
  // digits, it stays part of the host.
  if (colon != std::string_view::npos && all_digits(host.substr(colon + 1))) {
    const std::string_view digits = host.substr(colon + 1);
    host = host.substr(0, colon);
    if (!digits.empty()) {
      unsigned value = 0;
      const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      // Port 0, values above 65535 and numbers too long for the type reject the whole address.
      if (r.ec != std::errc() || value == 0 || value > 65535) return std::nullopt;
      t.port = static_cast<uint16_t>(value);
    }
  }
  if (host.empty()) return std::nullopt;
  t.host = std::string(host);
  if (t.port == 0) t.port = t.https ? 443 : 80;

  std::string_view rest = url.substr(end);
  rest = rest.substr(0, rest.find('#'));  // the fragment belongs to the page, not the request
  t.object = rest.starts_with("/") ? std::string(rest) : "/" + std::string(rest);
  return t;
}

bool is_web_address(std::string_view url) {
  const std::string low = lowered(url.substr(0, 8));
  return (low.starts_with("http://") || low.starts_with("https://")) && split_url(url).has_value();
}

std::optional<std::string> redirect_target(std::string_view from, std::string_view location) {
  location = trim_spaces(location);
  if (location.empty()) return std::nullopt;
  const std::string low = lowered(location.substr(0, 8));
  std::string target;
  if (low.starts_with("http://") || low.starts_with("https://")) {
    target = std::string(location);
  } else if (location.find(':') < location.find_first_of("/?#")) {
    return std::nullopt;  // another scheme ("file:", "javascript:")
  } else {
    const auto base = split_url(from);
    if (!base) return std::nullopt;
    const std::string scheme = base->https ? "https:" : "http:";
    const bool default_port = base->port == (base->https ? 443 : 80);
    const std::string origin =
        scheme + "//" + base->host + (default_port ? std::string() : ":" + std::to_string(base->port));
    if (location.starts_with("//")) {
      target = scheme + std::string(location);
    } else if (location.starts_with("/")) {
      target = origin + std::string(location);
    } else {
      // Relative to the directory of the answered path (its query and fragment dropped).
      std::string path = base->object.substr(0, base->object.find('?'));
      path = path.substr(0, path.rfind('/') + 1);
      target = origin + path + std::string(location);
    }
  }
  // The assembled address is checked once more, because a location may bring in a bad port, a
  // space or a control character.
  if (!is_web_address(target)) return std::nullopt;
  return target;
}

bool redirect_allowed(Redirects rule, std::string_view from, std::string_view to) {
  const auto a = split_url(from);
  const auto b = split_url(to);
  if (!a || !b || !is_web_address(to)) return false;
  // Going from https to plain http is refused under either rule, so this test stands before the
  // kAny shortcut.
  if (a->https && !b->https) return false;
  if (rule == Redirects::kAny) return true;
  return a->https == b->https && a->host == b->host && a->port == b->port;
}

std::optional<Outgoing> compose(const Request& request) {
  auto target = split_url(request.url);
  if (!target) return std::nullopt;
  Outgoing out;
  out.verb = std::string(method_verb(request.method));
  out.target = std::move(*target);
  const std::string headers = request.capitalise_header_names
                                  ? capitalise_header_names(request.extra_headers)
                                  : request.extra_headers;
  // The agent is read before the headers are completed, from the caller's lines with their names
  // already capitalised if that was requested.
  out.agent = agent_string(headers);
  out.headers = request.complete_headers ? complete_headers(headers, request.url, out.verb) : headers;
  if (out.verb != "GET") out.body = request.body;
  return out;
}

bool BodyReader::add(std::string_view chunk) {
  // Both end states are final: later chunks are refused and change nothing.
  if (done_ || failed_) return false;
  // An empty chunk marks the regular end of the body, and take needs that mark before it gives
  // anything out.
  if (chunk.empty()) {
    done_ = true;
    return false;
  }
  // Comparing with the remaining room avoids an overflowing sum; body_ stays within the cap, so
  // the subtraction cannot wrap.
  if (chunk.size() > kMaxBodyBytes - body_.size()) {
    failed_ = true;
    body_.clear();
    body_.shrink_to_fit();
    return false;
  }
  body_ += chunk;
  return true;
}

std::string BodyReader::take() {
  // A body whose end was not seen comes back empty, so a broken transfer cannot pass for a
  // complete one.
  if (!done_ || failed_) return {};
  return std::move(body_);
}

std::string fit_raw_headers(std::string_view headers) {
  if (headers.size() < kRawHeadersBytes) return std::string(headers);
  // Headers that do not fit become blanks, which is_success_status rejects because they do not
  // start with "HTTP/".
  return std::string(kRawHeadersBytes, ' ');
}

std::string decode_utf8_to_gbk(std::string_view body) {
  std::string_view text = up_to_zero(body);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return utf8_to_gbk(text);
}

// The detour through GBK gives the text the same zero-byte cut and byte-order-mark removal as
// decode_utf8_to_gbk, and limits it to what that conversion keeps.
std::string decode_utf8(std::string_view body) { return gbk_to_utf8(decode_utf8_to_gbk(body)); }

std::string encode_utf8(std::string_view gbk) { return gbk_to_utf8(up_to_zero(gbk)); }

std::string url_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three output bytes per input byte is the worst case, so the string does not grow inside the
  // loop.
  out.reserve(text.size() * 3);
  for (char c : text) {
    // The unsigned value is needed for the table lookups: a negative char would give a negative
    // index. "中" (E4 B8 AD) becomes "%E4%B8%AD".
    const auto b = static_cast<unsigned char>(c);
    if (b == 0) continue;
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '\'' ||
        b == '(' || b == ')' || b == '*' || b == '-' || b == '.' || b == '_') {
      out += c;
    } else if (b == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

}  // namespace sk::net
