// The updater's side of the command line, kept apart from update.cpp and free of allocation so that
// our updater links it without the C++ runtime's string and exception code.
#include <iterator>

#include "net/update.h"
#include "support/text.h"

namespace sk::net {
namespace {

bool is_hex_digest(std::string_view s) {
  if (s.size() != 32) return false;
  for (char ch : s)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'))) return false;
  return true;
}

bool blank(char ch) { return ch == ' ' || ch == '\t'; }

// Skips a program name at the start of a process command line; the parameters alone start with '-'.
std::string_view skip_program_name(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  if (i < text.size() && text[i] != '-') {
    if (text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else {
      while (i < text.size() && !blank(text[i])) ++i;
    }
  }
  while (i < text.size() && blank(text[i])) ++i;
  return text.substr(i);
}

}  // namespace

std::optional<UpdaterArgs> parse_updater_command(std::string_view text) {
  constexpr std::string_view kNames[] = {"savetype", "savename", "savepath", "md5", "url", "start", "run"};
  std::string_view rest = skip_program_name(text);
  UpdaterArgs args;
  std::string_view* const fields[] = {&args.savetype, &args.savename, &args.savepath, &args.md5,
                                      &args.url,      &args.start,    &args.run};
  for (size_t i = 0; i < std::size(kNames); ++i) {
    // "-name:[" here, and the value up to "] -next:[" (or the last "]").
    if (!rest.starts_with('-') || !rest.substr(1).starts_with(kNames[i]) ||
        !rest.substr(1 + kNames[i].size()).starts_with(":["))
      return std::nullopt;
    rest.remove_prefix(kNames[i].size() + 3);
    size_t end = std::string_view::npos;
    if (i + 1 < std::size(kNames)) {
      for (size_t at = rest.find("] -"); at != std::string_view::npos; at = rest.find("] -", at + 1)) {
        const std::string_view after = rest.substr(at + 3);
        if (after.starts_with(kNames[i + 1]) && after.substr(kNames[i + 1].size()).starts_with(":[")) {
          end = at;
          break;
        }
      }
      if (end == std::string_view::npos) return std::nullopt;
      *fields[i] = rest.substr(0, end);
      rest.remove_prefix(end + 2);
    } else {
      end = rest.find_last_of(']');
      if (end == std::string_view::npos) return std::nullopt;
      for (char ch : rest.substr(end + 1))
        if (!blank(ch) && ch != '\r' && ch != '\n') return std::nullopt;
      *fields[i] = rest.substr(0, end);
    }
  }
  return args;
}

const char* updater_command_fault(const UpdaterArgs& c) {
  if (c.savetype != "update") return "unknown savetype";
  const std::string_view name = c.savename;
  if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/:*?\"<>|") != std::string_view::npos)
    return "savename is not a plain file name";
  if (c.savepath.empty()) return "no savepath";
  if (!c.md5.empty() && !is_hex_digest(c.md5)) return "md5 is not 32 hexadecimal digits";
  for (char ch : c.url)
    if (static_cast<unsigned char>(ch) <= ' ') return "url is not a web address";
  std::string_view rest = c.url;
  bool https = false;
  if (rest.size() > 8 && equal_ignoring_ascii_case(rest.substr(0, 8), "https://")) {
    https = true;
    rest.remove_prefix(8);
  } else if (rest.size() > 7 && equal_ignoring_ascii_case(rest.substr(0, 7), "http://")) {
    rest.remove_prefix(7);
  } else {
    return "url is not a web address";
  }
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  const std::string_view host = authority.substr(0, authority.find(':'));
  if (host.empty() || authority.find('@') != std::string_view::npos) return "url is not a web address";
  if (!https && !equal_ignoring_ascii_case(host, "127.0.0.1") && !equal_ignoring_ascii_case(host, "localhost"))
    return "url is not https";
  if (!c.run.empty()) return "no further program is run";
  // An address holding "] -start:[" shifts the rest of the line into start: the line is not ours.
  if (c.start != "0" && c.start != "1") return "start is not 0 or 1";
  return nullptr;
}

bool md5_matches(std::string_view published_hex, const Md5Digest& digest) {
  if (!is_hex_digest(published_hex)) return false;
  auto nibble = [](char ch) { return ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10; };
  for (size_t i = 0; i < digest.size(); ++i)
    if (nibble(published_hex[2 * i]) * 16 + nibble(published_hex[2 * i + 1]) != digest[i]) return false;
  return true;
}

}  // namespace sk::net
