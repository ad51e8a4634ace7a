#pragma once
// Shared between sk_target.exe and the end-to-end driver: control IDs of the target's "--controls"
// window (a small set of common controls the driver's cross-process readers are proved on).

namespace sk_target {
inline constexpr int kTab = 10;       // tab control: "一", "二", "三"; page 1 selected
inline constexpr int kList = 11;      // report list view: columns "名称", "值"; rows ("甲","1"), ("乙","二二")
inline constexpr int kCombo = 12;     // drop-down list: "左键单击", "右键单击"; index 0 selected
inline constexpr int kCheck = 13;     // auto check box "勾选", unchecked
inline constexpr int kEdit = 14;      // single-line edit, text "初始"
inline constexpr int kHidden = 15;    // button without WS_VISIBLE
inline constexpr int kDisabled = 16;  // disabled button

// Messages the tests post to the target's window to change what it shows.
inline constexpr unsigned kPaintMessage = 0x8000 + 2;    // WM_APP + 2, wParam 0xRRGGBB: fill the client area
inline constexpr unsigned kPictureMessage = 0x8000 + 3;  // WM_APP + 3, wParam x | y << 16: draw the pattern there
// The pattern drawn by kPictureMessage: kPatternSide pixels square, no two rows or columns alike, so
// it shows at one place only. 0xRRGGBB.
inline constexpr int kPatternSide = 24;
inline unsigned pattern_pixel(int x, int y) {
  return static_cast<unsigned>(((x * 37 + y * 11) & 0xFF) << 16 | ((y * 41 + 7) & 0xFF) << 8 | ((x * 23 + y * 5 + 90) & 0xFF));
}
}  // namespace sk_target
