#include "ui/dialog_template.h"

#include <cstdint>

namespace sk::ui {
namespace {

constexpr uint32_t kSetFont = 0x40;  // DS_SETFONT; DS_SHELLFONT includes it

class Reader {
 public:
  explicit Reader(std::span<const std::byte> b) : b_(b) {}
  bool ok() const { return ok_; }
  uint16_t word() { return static_cast<uint16_t>(take(2)); }
  uint32_t dword() { return static_cast<uint32_t>(take(4)); }
  void skip(size_t n) {
    if (n > b_.size() - at_) ok_ = false;
    else at_ += n;
  }
  void align(size_t to) { skip((to - at_ % to) % to); }
  // A string or an ordinal (0xFFFF then a word); an empty string is one zero word.
  void sz_or_ord() {
    const uint16_t first = word();
    if (first == 0xFFFF) word();
    else if (first != 0) text();
  }
  void text() {  // the rest of a zero-terminated UTF-16 string
    while (ok_ && word() != 0) {
    }
  }

 private:
  uint64_t take(size_t n) {
    if (!ok_ || n > b_.size() - at_) {
      ok_ = false;
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(std::to_integer<uint8_t>(b_[at_ + i])) << (8 * i);
    at_ += n;
    return v;
  }
  std::span<const std::byte> b_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

std::optional<std::vector<int>> dialog_control_ids(std::span<const std::byte> tmpl) {
  Reader r(tmpl);
  const uint16_t version = r.word();
  const uint16_t signature = r.word();
  const bool ex = version == 1 && signature == 0xFFFF;
  uint32_t style = 0;
  if (ex) {
    r.dword();  // help ID
    r.dword();  // extended style
    style = r.dword();
  } else {
    style = static_cast<uint32_t>(version) | static_cast<uint32_t>(signature) << 16;
    r.dword();  // extended style
  }
  const uint16_t count = r.word();
  r.skip(8);  // x, y, cx, cy
  r.sz_or_ord();  // menu
  r.sz_or_ord();  // class
  r.text();       // title
  if (style & kSetFont) {
    r.word();  // point size
    if (ex) r.skip(4);  // weight, italic, charset
    r.text();  // face
  }
  std::vector<int> ids;
  ids.reserve(count);
  for (uint16_t i = 0; i < count && r.ok(); ++i) {
    r.align(4);
    if (ex) {
      r.skip(12);  // help ID, extended style, style
      r.skip(8);
      ids.push_back(static_cast<int32_t>(r.dword()));
    } else {
      r.skip(16);  // style, extended style, x, y, cx, cy
      ids.push_back(static_cast<int16_t>(r.word()));
    }
    r.sz_or_ord();  // class
    r.sz_or_ord();  // title
    // Creation data: its size, which in the old form counts the size word itself.
    const uint16_t extra = r.word();
    r.skip(ex ? extra : extra > 2 ? extra - 2u : 0u);
  }
  if (!r.ok()) return std::nullopt;
  return ids;
}

}  // namespace sk::ui
