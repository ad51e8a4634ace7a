#pragma once
// The screen-condition dialog "屏幕条件 - 霜岭编程": a colour at a point or a picture in a rectangle
// to wait for (script/screen_row.h). Its fields as texts, the row a submit builds from them, the
// fields a row shows again, and the names a cut picture may be saved under.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "script/screen_row.h"
#include "script/script_file.h"

namespace sk::editor {

// 组合框动作: what follows a picture found, by the row's action number.
inline constexpr std::array<std::string_view, 3> kPictureActionItems = {"无", "移动到中心", "移动并单击"};

// The fields as texts, initialised to what a newly opened dialog shows. An empty number box takes its
// initial value again at a submit.
struct ScreenFields {
  bool picture = false;  // 单选框图片 (else 单选框颜色)
  std::string x = "0", y = "0";
  std::string colour = "000000";  // RRGGBB
  std::string file;
  std::string x1 = "0", y1 = "0", x2 = "0", y2 = "0";  // all zero: the whole virtual screen
  int action = 0;                                       // kPictureActionItems
  std::string tolerance = "10";
  std::string wait = "10000";
  std::string delay = "1000";
  bool operator==(const ScreenFields&) const = default;
};

// A submit: the fields as the dialog must now show them (empty boxes filled, the colour upper-case,
// ".png" added to a bare name) and the row; or, for a number out of its range, a colour that is not
// six hex digits or a name that is no plain file name, the refusal to show instead, with the
// fields as they were typed and no row.
struct ScreenSubmitted {
  ScreenFields fields;
  std::optional<script::Row> row;
  std::optional<Message> refusal;
};
ScreenSubmitted submit(ScreenFields fields);

// The fields a screen row shows again when it is modified.
ScreenFields screen_fields(const script::ScreenRow& row);

// RRGGBB of a COLORREF-ordered value (0x00BBGGRR), as the colour box shows a point read from the screen.
std::string colour_text(uint32_t bgr);
// 0x00BBGGRR of a colour box's text ("FF8800", "#ff8800"), for its swatch; nothing for other text.
std::optional<uint32_t> colour_bgr(std::string_view text);

// A typed picture name as it is saved and written into the row: ".png" added when it ends in neither
// ".png" nor ".bmp" (either case); nothing when the name or the result is no plain file name.
std::optional<std::string> picture_file_name(std::string_view typed);
// The refusal of such a name: nothing is saved or added.
Message picture_name_refusal(std::string_view typed);

// "图片N.png" for the smallest N from 1 on that names no file in `dir`: what the name box proposes
// after a cut.
std::string proposed_picture_name(const std::filesystem::path& dir);

// The part of the screen a drag from one corner to the other cut: left, top and size, the size the
// distance between them. Nothing when the drag has no width or no height (a click).
struct CutArea {
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool operator==(const CutArea&) const = default;
};
std::optional<CutArea> cut_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace sk::editor
