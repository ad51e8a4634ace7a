/*
 * Builds dialog templates byte by byte in the extended and the older layout and checks which
 * control IDs dialog_control_ids reads from them. ex_header starts a buffer and ex_item appends
 * controls to it. The header's count is written up front, so it has to equal the number of items a
 * test appends. The last test shortens a valid template to show that a partial one yields no
 * result.
 */
#include "ui/dialog_template.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sk::ui {
namespace {

// Templates laid out by hand, as a resource compiler writes them.
class Bytes {
 public:
  Bytes& word(uint16_t v) { return put(v, 2); }
  Bytes& dword(uint32_t v) { return put(v, 4); }
  Bytes& text(const std::u16string& s) {
    for (char16_t c : s) word(c);
    return word(0);
  }
  Bytes& ord(uint16_t v) { return word(0xFFFF).word(v); }
  // Items begin on 4-byte boundaries counted from the start of the buffer: 30 bytes grow to 32,
  // and 32 stay.
  Bytes& align() {
    while (b_.size() % 4) b_.push_back(std::byte{0});
    return *this;
  }
  std::span<const std::byte> all() const { return b_; }
  std::vector<std::byte> b_;

 private:
  Bytes& put(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b_.push_back(static_cast<std::byte>(v >> (8 * i)));
    return *this;
  }
};

constexpr uint32_t kSetFont = 0x40;

Bytes ex_header(uint16_t count, uint32_t style, const std::u16string& title) {
  Bytes b;
  b.word(1).word(0xFFFF).dword(0).dword(0).dword(style).word(count).word(0).word(0).word(404).word(186);
  b.word(0).word(0).text(title);  // no menu, the standard class
  if (style & kSetFont) b.word(9).word(400).word(0x8600).text(u"宋体");
  return b;
}

void ex_item(Bytes& b, uint32_t id, bool ordinal_class, const std::u16string& title, std::vector<uint8_t> extra = {}) {
  b.align().dword(0).dword(0).dword(0x50000000).word(1).word(2).word(30).word(12).dword(id);
  if (ordinal_class) b.ord(0x0080);
  else b.text(u"SysListView32");
  // The size word leaves itself out here: {1, 2, 3} is written as 3 and then three bytes.
  b.text(title).word(static_cast<uint16_t>(extra.size()));
  for (uint8_t x : extra) b.b_.push_back(std::byte{x});
}

TEST(DialogTemplate, ReadsTheIdsOfBothForms) {
  Bytes ex = ex_header(4, kSetFont | 0x50000000, u"挂机");
  ex_item(ex, 1001, true, u"开始");
  ex_item(ex, 0xFFFFFFFF, true, u"");  // an unnamed static
  ex_item(ex, 1003, false, u"", {1, 2, 3});
  // 70000 does not fit in 16 bits, so it survives only if the ID is read as a full dword.
  ex_item(ex, 70000, true, u"x");
  EXPECT_EQ(dialog_control_ids(ex.all()), (std::vector<int>{1001, -1, 1003, 70000}));

  // The old form: style first, word IDs, creation data counting its own size word.
  Bytes old;
  old.dword(0x50000000).dword(0).word(3).word(0).word(0).word(100).word(50).ord(5).word(0).text(u"t");
  old.align().dword(0x50000000).dword(0).word(0).word(0).word(10).word(10).word(7).ord(0x0082).text(u"a").word(0);
  // The 16-bit 0xFFFF has to come out as -1, and the size 4 covers its own word plus 0xABCD.
  old.align().dword(0x50000000).dword(0).word(0).word(0).word(10).word(10).word(0xFFFF).ord(0x0082).ord(3).word(4).word(0xABCD);
  old.align().dword(0x50000000).dword(0).word(0).word(0).word(10).word(10).word(9).text(u"Edit").word(0).word(0);
  EXPECT_EQ(dialog_control_ids(old.all()), (std::vector<int>{7, -1, 9}));

  const Bytes empty = ex_header(0, 0, u"");
  EXPECT_EQ(dialog_control_ids(empty.all()), std::vector<int>{});
}

TEST(DialogTemplate, ShortBytesAreRefusedAtEveryCut) {
  Bytes ex = ex_header(2, kSetFont, u"页");
  ex_item(ex, 5, true, u"a");
  // The buffer ends in creation data without padding, so even a cut of one byte loses content.
  ex_item(ex, 6, false, u"b", {9, 9});
  ASSERT_TRUE(dialog_control_ids(ex.all()));
  for (size_t n = 0; n < ex.b_.size(); ++n)
    EXPECT_FALSE(dialog_control_ids(ex.all().first(n))) << n << " of " << ex.b_.size() << " bytes";
}

}  // namespace
}  // namespace sk::ui
