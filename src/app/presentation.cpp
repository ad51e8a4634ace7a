/*
 * Turns program state into plain values for the tray and window code: fitted UTF-16 text, balloon
 * contents, mouse-sweep points, icon bytes, menu entries and background choices. The functions
 * keep no state and call no window API; apart from the constant menu table, results depend on
 * their arguments alone. Input that names nothing usable gives an empty string, vector or
 * optional, a null pointer or a None action, which callers must check. An icon image is a view
 * into the caller's bytes, so those bytes must outlive it.
 */
#include "app/presentation.h"

#include "support/text.h"

namespace sk::presentation {
namespace {

// Joins the payload bits of one UTF-8 character of n bytes. Nothing is checked here, so n must
// come from utf8_char_size for the same position. The bytes E9 9C 9C give 0x9000 | 0x700 | 0x1C =
// U+971C.
char32_t decode(std::string_view s, size_t i, size_t n) {
  const auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
  switch (n) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

// Reads a little-endian number by starting at its last byte and shifting down to the first, so 16
// 00 (hex) gives 22. The caller must have checked the range, and more than four bytes would not
// fit the result.
uint32_t le(std::span<const uint8_t> d, size_t at, size_t bytes) {
  uint32_t v = 0;
  for (size_t k = bytes; k-- > 0;) v = (v << 8) | d[at + k];
  return v;
}

}  // namespace

std::u16string cut_to_field(std::string_view utf8, size_t field_units) {
  std::u16string out;
  if (field_units == 0) return out;
  // One unit is kept back for the terminating zero, which is not part of the returned string: a
  // field of 128 yields at most 127 units.
  const size_t room = field_units - 1;
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = utf8_char_size(utf8, i);
    const char32_t c = n ? decode(utf8, i, n) : U'\uFFFD';
    // A size of 0 marks an ill-formed byte; stepping over just that byte keeps the loop moving and
    // lets decoding resume at the next one.
    i += n ? n : 1;
    if (c < 0x10000) {
      if (out.size() + 1 > room) break;
      out += static_cast<char16_t>(c);
    } else {
      // A pair that does not fit whole is left out whole.
      if (out.size() + 2 > room) break;
      // U+1F600 leaves 0xF600 after the subtraction: the upper ten bits, 0x3D, give D83D and the
      // lower ten, 0x200, give DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

Balloon hidden_to_tray_balloon(std::string_view program_title) {
  const std::string t(program_title);
  return {t + "提醒", t + "已经隐藏到右下角，单击即可显示", BalloonKind::None, balloon_timeout(0)};
}

TrayAction tray_action(int code) {
  switch (code) {
    case kLeftButtonUp: return TrayAction::ShowOrHide;
    case kRightButtonUp: return TrayAction::PopupMenu;
    case kTaskbarCreated: return TrayAction::AddAgain;
    default: return TrayAction::None;
  }
}

std::vector<SweepPoint> sweep_points(int width, int height) {
  std::vector<SweepPoint> out;
  // Also keeps negative sizes away from the casts in reserve, where they would become huge counts.
  // A 5 x 4 area gives (2,2), (4,2), (2,4), (4,4).
  if (width < 2 || height < 2) return out;
  out.reserve(static_cast<size_t>(width / 2) * static_cast<size_t>(height / 2));
  for (int i = 1; i <= height / 2; ++i)
    for (int j = 1; j <= width / 2; ++j) out.push_back({2 * j, 2 * i});
  return out;
}

std::optional<std::span<const uint8_t>> icon_image(std::span<const uint8_t> file, int index) {
  constexpr size_t kHeader = 6, kEntry = 16;
  // An icon directory starts with a zero word and then type 1, both little-endian; the size test
  // comes first because le does not check bounds.
  if (file.size() < kHeader || le(file, 0, 2) != 0 || le(file, 2, 2) != 1) return std::nullopt;
  const uint32_t count = le(file, 4, 2);
  if (index < 0 || static_cast<uint32_t>(index) >= count) return std::nullopt;
  const size_t entry = kHeader + kEntry * static_cast<size_t>(index);
  if (entry + kEntry > file.size()) return std::nullopt;
  const uint64_t size = le(file, entry + 8, 4);
  const uint64_t offset = le(file, entry + 12, 4);
  // The offset is tested first so that the subtraction cannot wrap below zero.
  if (size == 0 || offset > file.size() || size > file.size() - offset) return std::nullopt;
  return file.subspan(static_cast<size_t>(offset), static_cast<size_t>(size));
}

const std::array<MenuEntry, 12> kTrayMenu = {{
    {kMenuIdBase + 0, kQuickSubmenu, "霜岭挂机 启动/停止", MenuAction::ToggleHangup, 0},
    {kMenuIdBase + 1, kQuickSubmenu, "霜岭连点 启动/停止", MenuAction::ToggleClick, 0},
    {kMenuIdBase + 2, kQuickSubmenu, "霜岭连按 启动/停止", MenuAction::TogglePress, 0},
    {kMenuIdBase + 3, kDesktopSubmenu, "原始桌面1", MenuAction::SwitchDesktop, 1},
    {kMenuIdBase + 4, kDesktopSubmenu, "虚拟桌面2", MenuAction::SwitchDesktop, 2},
    {kMenuIdBase + 5, kDesktopSubmenu, "虚拟桌面3", MenuAction::SwitchDesktop, 3},
    {kMenuIdBase + 6, kDesktopSubmenu, "虚拟桌面4", MenuAction::SwitchDesktop, 4},
    {0, "", "", MenuAction::WebSite, 0},
    {kMenuIdBase + 7, "", "官方网站", MenuAction::WebSite, 0},
    {0, "", "", MenuAction::ShowOrHide, 0},
    {kMenuIdBase + 8, "", "显示软件", MenuAction::ShowOrHide, 0},
    {kMenuIdBase + 9, "", "退出软件", MenuAction::Exit, 0},
}};

const MenuEntry* menu_entry(int id) {
  // Both separators in the table carry id 0, so without this test a lookup of 0 would return the
  // first of them.
  if (id == 0) return nullptr;
  for (const MenuEntry& e : kTrayMenu)
    if (e.id == id) return &e;
  return nullptr;
}

bool menu_checked(const MenuEntry& entry, RunnerStates runners) {
  switch (entry.action) {
    case MenuAction::ToggleHangup: return runners.hangup;
    case MenuAction::ToggleClick: return runners.click;
    case MenuAction::TogglePress: return runners.press;
    default: return false;
  }
}

std::optional<std::string> skin_resource(int skin) {
  if (skin < 1 || skin > kSkinCount) return std::nullopt;
  // Numbers below ten are padded to two digits: 7 gives SKIN07 and 12 gives SKIN12.
  return std::string(skin < 10 ? "SKIN0" : "SKIN") + std::to_string(skin);
}

int next_skin(int skin) {
  // Compared before adding, so the largest stored number cannot overflow.
  return skin >= kSkinCount ? 1 : skin + 1;
}

StartBackground start_background(bool custom_file_exists, int skin) {
  if (custom_file_exists) return {true, std::nullopt};
  if (skin < 1 || skin > kSkinCount) return {};
  return {false, skin};
}

SkinStep next_skin_step(int skin, bool custom_file_exists) {
  const int next = next_skin(skin);
  return {next, std::to_string(next), custom_file_exists};
}

std::string undecodable_background_line(std::string_view file_name) {
  return "[背景]载入_图片：" + std::string(file_name) + "无法解码，改用内置背景\r\n";
}

std::string template_box_title(std::string_view program_title) { return std::string(program_title) + "提示"; }

std::string reveal_arguments(std::string_view path) { return "/select,\"" + std::string(path) + "\""; }

}  // namespace sk::presentation
