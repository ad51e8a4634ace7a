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
}  // namespace sk_target
