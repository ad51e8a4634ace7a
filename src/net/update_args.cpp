// The updater's side of the command line, kept apart from update.cpp and free of allocation so that
// our updater links it without the C++ runtime's string and exception code.
#include <iterator>

#include "net/update.h"
#include "support/text.h"

namespace sk::net {
namespace {

// Upper and lower case both pass, so md5_matches must fold the case itself.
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
  // A leading '-' means there is no program name. An unquoted name ends at its first blank, so a
  // path with blanks must be quoted.
  if (i < text.size() && text[i] != '-') {
    if (text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      // An unclosed quote swallows the whole text; the parser then finds no "-savetype:[" and
      // returns nullopt.
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else {
      while (i < text.size() && !blank(text[i])) ++i;
    }
  }
  while (i < text.size() && blank(text[i])) ++i;
  return text.substr(i);
}

}  // namespace

// The results point into `text`, so its storage must outlive them. All seven fields must be
// present, though each may be empty.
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
    // The 3 counts '-' and ":[", so for "md5" six characters go.
    rest.remove_prefix(kNames[i].size() + 3);
    size_t end = std::string_view::npos;
    if (i + 1 < std::size(kNames)) {
      // A "] -" inside a value is passed over unless the next field's name and ":[" follow it.
      // With savepath "C:\a] -b", the first hit is followed by "b" instead of "md5:[", so the
      // search moves on.
      for (size_t at = rest.find("] -"); at != std::string_view::npos; at = rest.find("] -", at + 1)) {
        const std::string_view after = rest.substr(at + 3);
        if (after.starts_with(kNames[i + 1]) && after.substr(kNames[i + 1].size()).starts_with(":[")) {
          end = at;
          break;
        }
      }
      if (end == std::string_view::npos) return std::nullopt;
      *fields[i] = rest.substr(0, end);
      // Drops "] " but keeps the '-', which the next turn expects first.
      rest.remove_prefix(end + 2);
    } else {
      // No name follows the final field, so its value runs to the last ']' and may hold brackets
      // itself.
      end = rest.find_last_of(']');
      if (end == std::string_view::npos) return std::nullopt;
      for (char ch : rest.substr(end + 1))
        if (!blank(ch) && ch != '\r' && ch != '\n') return std::nullopt;
      *fields[i] = rest.substr(0, end);
    }
  }
  return args;
}

// The first rule broken decides the phrase, so the order of the checks decides what the user
// reads.
const char* updater_command_fault(const UpdaterArgs& c) {
  if (c.savetype != "update") return "升级类型无法识别";
  const std::string_view name = c.savename;
  if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/:*?\"<>|") != std::string_view::npos)
    return "程序文件名不是单纯的文件名";
  if (c.savepath.empty()) return "没有程序目录";
  if (!c.md5.empty() && !is_hex_digest(c.md5)) return "校验值（md5）不是 32 位十六进制数";
  for (char ch : c.url)
    if (static_cast<unsigned char>(ch) <= ' ') return "下载地址不是网址";
  std::string_view rest = c.url;
  bool https = false;
  if (rest.size() > 8 && equal_ignoring_ascii_case(rest.substr(0, 8), "https://")) {
    https = true;
    rest.remove_prefix(8);
  } else if (rest.size() > 7 && equal_ignoring_ascii_case(rest.substr(0, 7), "http://")) {
    rest.remove_prefix(7);
  } else {
    return "下载地址不是网址";
  }
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  const std::string_view host = authority.substr(0, authority.find(':'));
  if (host.empty() || authority.find('@') != std::string_view::npos) return "下载地址不是网址";
  if (!https && !equal_ignoring_ascii_case(host, "127.0.0.1") && !equal_ignoring_ascii_case(host, "localhost"))
    return "下载地址不是加密（https）地址";
  if (!c.run.empty()) return "升级不能附带运行其他程序";
  // An address holding "] -start:[" shifts the rest of the line into start: the line is not ours.
  if (c.start != "0" && c.start != "1") return "启动参数只能是 0 或 1";
  return nullptr;
}

bool md5_matches(std::string_view published_hex, const Md5Digest& digest) {
  if (!is_hex_digest(published_hex)) return false;
  // Relies on is_hex_digest having passed. Digits sort below letters, and | 0x20 folds upper case
  // to lower: "A7" gives 10 * 16 + 7 = 167.
  auto nibble = [](char ch) { return ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10; };
  for (size_t i = 0; i < digest.size(); ++i)
    if (nibble(published_hex[2 * i]) * 16 + nibble(published_hex[2 * i + 1]) != digest[i]) return false;
  return true;
}

bool download_in_time(uint64_t elapsed_ms, uint64_t received) {
  if (elapsed_ms >= kUpdaterDownloadMs) return false;
  if (elapsed_ms < kUpdaterPatienceMs) return true;
  // Compares products to avoid a rounding division: at 20000 ms, at least 81920 bytes must have
  // arrived.
  return received * 1000 >= elapsed_ms * kUpdaterMinBytesPerSecond;
}

bool download_complete(const DownloadEnd& end) {
  if (!end.clean_end) return false;
  // Without an announced length, the clean end is the only evidence of completeness.
  return !end.announced || end.received == end.announced_bytes;
}

uint16_t executable_machine(std::string_view head) {
  // Going through unsigned char keeps bytes from 0x80 up from being sign-extended into the higher
  // bits.
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(head[i])); };
  auto u16 = [&](size_t i) { return static_cast<uint16_t>(byte(i) | byte(i + 1) << 8); };
  if (head.size() < 0x40 || head[0] != 'M' || head[1] != 'Z') return 0;
  // Little-endian offset of the PE signature. The 0x40 size check above covers these reads and
  // keeps the subtraction below from wrapping.
  const uint32_t pe = byte(0x3C) | byte(0x3D) << 8 | byte(0x3E) << 16 | byte(0x3F) << 24;
  // Signature (4), then the file header: Machine (2), ..., Characteristics at +18 (2).
  if (pe < 0x40 || pe > head.size() - 24) return 0;
  if (head[pe] != 'P' || head[pe + 1] != 'E' || head[pe + 2] != 0 || head[pe + 3] != 0) return 0;
  constexpr uint16_t kExecutableImage = 0x0002, kDll = 0x2000;
  // Reads pe + 22 and pe + 23, the last bytes the 24-byte bound above guarantees.
  const uint16_t characteristics = u16(pe + 22);
  if (!(characteristics & kExecutableImage) || (characteristics & kDll)) return 0;
  return u16(pe + 4);
}

const char* downloaded_file_fault(const DownloadEnd& end, std::string_view published_md5, const Md5Digest& digest,
                                  std::string_view head, uint16_t machine) {
  // Checked first, so a truncated file is reported as incomplete rather than as a digest mismatch.
  if (!download_complete(end)) return "新版本下载不完整";
  if (!published_md5.empty() && !md5_matches(published_md5, digest)) return "新版本的校验值不符";
  // executable_machine returns 0 for anything it rejects, so a `machine` of 0 would otherwise
  // match a file that is no program.
  if (machine == 0 || executable_machine(head) != machine) return "下载的文件不是本程序可以运行的 Windows 程序";
  return nullptr;
}

bool updater_failure_text(const char* reason, char* out, size_t size) {
  if (size == 0) return false;
  size_t n = 0;
  for (const char* part : {"升级失败：", reason ? reason : "", "，原程序未改变。"}) {
    // Whole UTF-8 characters only: a cut never leaves half of one behind.
    for (const char* c = part; *c;) {
      const auto lead = static_cast<unsigned char>(*c);
      // The lead byte gives the character's length in bytes, 1 to 4.
      size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      for (size_t k = 1; k < length; ++k)
        if (!c[k]) length = k;  // a broken character ends where the text does
      // The >= reserves the terminator's byte. With size 8, two 3-byte characters fill 6 bytes; a
      // third would need 9, so the text ends there.
      if (n + length >= size) {
        out[n] = 0;
        return false;
      }
      for (size_t k = 0; k < length; ++k) out[n++] = c[k];
      c += length;
    }
  }
  out[n] = 0;
  return true;
}

}  // namespace sk::net
