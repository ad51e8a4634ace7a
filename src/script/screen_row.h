#pragma once
// Screen rows: wait until the screen shows a colour at a point or a picture in a rectangle, so a run
// keeps pace with a program slower than its script expected.
//
//   px-X|Y,RRGGBB|T|W:delay;                 the pixel at virtual-screen (X, Y) within T (largest
//                                            channel difference) of RRGGBB, at most W ms (0: no limit)
//   img-FILE|X1|Y1|X2|Y2,T|W|A:delay;        the picture FILE (in "pictures" beside the exe) inside
//                                            the rectangle from (X1, Y1) up to, not including,
//                                            (X2, Y2) (all zero: the whole virtual screen) within T,
//                                            at most W ms; then A: 0 nothing, 1 move to its centre,
//                                            2 move there and left-click
//
// FILE is a plain file name, percent-encoded as the window rows' names (window_row.h), so the row
// holds no "-" but the kind's and the numbers' signs, and the action-line rule of older copies never
// matches one: they skip these rows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sk::script {

// The folder beside the exe that picture rows name their files in.
inline constexpr std::string_view kPicturesFolder = "pictures";

enum class ScreenKind { Pixel, Picture };

struct ScreenRow {
  ScreenKind kind = ScreenKind::Pixel;
  int32_t x = 0, y = 0;         // Pixel: the point
  uint32_t colour = 0;          // Pixel: 0xRRGGBB
  std::string file;             // Picture: decoded UTF-8, a plain file name
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Picture: the rectangle
  int tolerance = 0;            // 0-255
  int32_t wait = 0;             // milliseconds, 0: no limit
  int action = 0;               // Picture: 0 nothing, 1 move, 2 move and click
  int32_t delay = 0;            // milliseconds
  bool whole_screen() const { return x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0; }
  bool operator==(const ScreenRow&) const = default;
};

// The whole row in the grammar above, or nothing: no blanks, no text around it, T 0-255, W and the
// delay not negative, A 0-2, a rectangle that is all zero or not empty, a file name without a path.
std::optional<ScreenRow> parse_screen_row(std::string_view row);
std::string format_screen_row(const ScreenRow& row);

// What the run's log lines name: "(100,200) #FF8800" or "按钮.png".
std::string screen_row_subject(const ScreenRow& row);
// "1000毫秒后: 等待颜色 > (100,200) #FF8800 ±10 最多5000毫秒",
// "0毫秒后: 等待图片 > 按钮.png 全屏 ±16 最多10000毫秒 单击".
std::string describe_screen_row(const ScreenRow& row);

}  // namespace sk::script
