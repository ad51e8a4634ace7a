// Screen rows on the real exe against our target program: a colour row that goes on as soon as the
// target shows the colour, one whose time runs out (going on, or stopping the run as 超时停止回放
// says), and a picture row that finds the target's pattern where the script could not know and
// clicks its centre.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "driver.h"
#include "script/screen_row.h"
#include "../target/sk_target.h"

using namespace e2e;

namespace {

const std::string kStopLine = "[任务]停止_挂机：全部停止\r\n";
// Posted to the target, so it needs neither the pointer nor the foreground.
const std::string kClickRow = "bc-SkTarget|,10|10|1|1:0;";
// The stop replaces the log with its line: a last row that keeps the run going a while (a colour any
// pixel has) leaves time to read the lines before it.
const std::string kLingerRow = "px-0|0,000000|255|0:1500;";
constexpr unsigned kBlue = 0x2040C0, kOrange = 0xFF8800;

struct ScreenRows : ::testing::Test {
  void SetUp() override {
    target.emplace(Target::start(dir, {kBesideApp}));
    paint(kBlue);
  }
  void start(const std::vector<std::string>& tasks, const std::string& config = "") {
    dir.write("zuroro_e2e.ini", script_file(1, tasks));
    dir.write("sl.ini", "[config]\r\nmouse_type=1\r\nkeyboard_type=1\r\n" + config);
    app.emplace(App::start(dir));
    app->control("模式_挂机自定义").click();
  }
  // The target fills its client area and has painted when this returns.
  void paint(unsigned colour) {
    const size_t before = only(target->events(), {"painted"}).size();
    PostMessageW(target->hwnd(), sk_target::kPaintMessage, colour, 0);
    target->wait_events([&](const auto& ev) { return only(ev, {"painted"}).size() > before; });
  }
  POINT client_to_screen(POINT p) const {
    ClientToScreen(target->hwnd(), &p);
    return p;
  }
  std::string log() { return app->control("debug").text(); }
  void start_run() {
    app->control("debug").set_text("");
    xdo::key("Home");
  }
  ::testing::AssertionResult logged(const std::string& text, Ms timeout = 5000ms) {
    if (wait_until([&] { return log().find(text) != std::string::npos; }, timeout))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\" in:\n" << log();
  }
  ProgramDir dir;
  std::optional<Target> target;
  std::optional<App> app;
};

// A 24-bit bottom-up BMP of width x height pixels, colour(x, y) as 0xRRGGBB.
std::string bmp24(int width, int height, unsigned (*colour)(int x, int y)) {
  const int stride = (width * 3 + 3) & ~3;
  std::string bmp(54 + static_cast<size_t>(stride) * height, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
  };
  bmp[0] = 'B', bmp[1] = 'M';
  put32(2, static_cast<uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  bmp[26] = 1, bmp[28] = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned c = colour(x, y);
      const size_t at = 54 + static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x) * 3;
      bmp[at] = static_cast<char>(c & 0xFF), bmp[at + 1] = static_cast<char>(c >> 8 & 0xFF),
      bmp[at + 2] = static_cast<char>(c >> 16 & 0xFF);
    }
  return bmp;
}

std::string pixel_row(POINT at, unsigned colour, int wait) {
  sk::script::ScreenRow r;
  r.x = at.x, r.y = at.y, r.colour = colour, r.tolerance = 8, r.wait = wait;
  return sk::script::format_screen_row(r);
}

// The row waits while the target is blue, and the click after it reaches the target within 50 ms of
// the target turning orange (both moments stamped by the target's own clock).
TEST_F(ScreenRows, AColourRowGoesOnWithin50MsOfTheColourShowing) {
  const POINT at = client_to_screen({50, 50});
  const std::vector<std::string> rows = {pixel_row(at, kOrange, 0), kClickRow, kLingerRow};
  start(rows);
  start_run();
  ASSERT_TRUE(logged("进行> " + rows[0]));
  Sleep(300);
  EXPECT_TRUE(only(target->events(), {"ldown"}).empty()) << "went on before the colour showed";
  paint(kOrange);
  EXPECT_TRUE(logged("[挂机]编程_找到：(" + std::to_string(at.x) + "," + std::to_string(at.y) + ") #FF8800\r\n"));
  ASSERT_TRUE(logged(kStopLine));
  const auto events = target->wait_events([](const auto& ev) { return !only(ev, {"ldown"}).empty(); });
  const auto painted = only(events, {"painted"}).back();
  const auto down = only(events, {"ldown"}).front();
  EXPECT_GE(down.t_us, painted.t_us);
  EXPECT_LE(down.t_us - painted.t_us, 50'000) << "the click came " << (down.t_us - painted.t_us) / 1000 << " ms late";
}

// A colour that never shows: after 300 ms the log says so and the click row plays; with
// 超时停止回放 the run stops at the time-out (the stop replaces the log at once, so it shows as a run
// that ends early with no click).
TEST_F(ScreenRows, ATimeOutGoesOnOrStopsTheRun) {
  for (bool stops : {false, true}) {
    SCOPED_TRACE(stops);
    const POINT at = client_to_screen({50, 50});
    start({pixel_row(at, kOrange, 300), kClickRow, kLingerRow}, stops ? "timeout_stops=1\r\n" : "");
    const size_t clicks = only(target->events(), {"ldown"}).size();
    const auto t0 = std::chrono::steady_clock::now();
    start_run();
    if (!stops) {
      EXPECT_TRUE(logged("[挂机]编程_超时：(" + std::to_string(at.x) + "," + std::to_string(at.y) + ") #FF8800\r\n"));
    }
    ASSERT_TRUE(logged(kStopLine));
    const auto took = std::chrono::steady_clock::now() - t0;
    if (stops) {
      EXPECT_LT(took, 1500ms) << "the run went on to its last row";
      target->settled_count(300ms, 1000ms);
      EXPECT_EQ(only(target->events(), {"ldown"}).size(), clicks);
    } else {
      EXPECT_GE(took, 1500ms);
      target->wait_events([&](const auto& ev) { return only(ev, {"ldown"}).size() > clicks; });
    }
    app->close();
    app.reset();
  }
}

// The pattern drawn where the script does not say: the row searches the whole screen for it and clicks
// its centre, which the target receives at that client point.
TEST_F(ScreenRows, APictureRowFindsThePatternAndClicksItsCentre) {
  constexpr int n = sk_target::kPatternSide;
  std::filesystem::create_directories(dir.file("pictures"));
  dir.write("pictures/图案 y-1,2.bmp", bmp24(n, n, sk_target::pattern_pixel));

  sk::script::ScreenRow row;
  row.kind = sk::script::ScreenKind::Picture;
  row.file = "图案 y-1,2.bmp";
  row.wait = 5000;
  row.action = 2;
  start({sk::script::format_screen_row(row), kLingerRow});
  const POINT drawn{137, 61};
  const size_t before = only(target->events(), {"drawn"}).size();
  PostMessageW(target->hwnd(), sk_target::kPictureMessage, MAKEWPARAM(drawn.x, drawn.y), 0);
  target->wait_events([&](const auto& ev) { return only(ev, {"drawn"}).size() > before; });
  // Wine takes the X pointer's place back from a pointer event after the program's own move: the X
  // pointer waits where the click will be, as in the other click tests.
  const POINT centre = client_to_screen({drawn.x + n / 2, drawn.y + n / 2});
  xdo::move(centre);
  ASSERT_TRUE(wait_until([&] {
    POINT p{};
    return GetCursorPos(&p) && p.x == centre.x && p.y == centre.y;
  }));
  target->activate();
  start_run();
  EXPECT_TRUE(logged("[挂机]编程_找到：图案 y-1,2.bmp\r\n"));
  // The program found the centre itself: the X pointer waiting there only keeps Wine from moving it back.
  EXPECT_TRUE(logged("[挂机]编程_动作：移动鼠标" + std::to_string(centre.x) + "," + std::to_string(centre.y) + "\r\n"));
  const auto events = target->wait_events([](const auto& ev) { return !only(ev, {"lup"}).empty(); });
  const auto down = only(events, {"ldown"});
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].at("x"), drawn.x + n / 2);
  EXPECT_EQ(down[0].at("y"), drawn.y + n / 2);
}

// A picture that cannot be searched for — no such file, or one too large to hold (over 8 megapixels) —
// is logged and the run goes on with the next row.
TEST_F(ScreenRows, AnUnreadablePictureIsLoggedAndTheRunGoesOn) {
  std::filesystem::create_directories(dir.file("pictures"));
  dir.write("pictures/big.bmp", bmp24(3000, 3000, [](int x, int y) { return static_cast<unsigned>(x ^ y); }));
  auto row = [](const char* file) {
    sk::script::ScreenRow r;
    r.kind = sk::script::ScreenKind::Picture;
    r.file = file;
    return sk::script::format_screen_row(r);  // no time limit: only "unreadable" ends these rows
  };
  start({row("missing.png"), row("big.bmp"), kClickRow, kLingerRow});
  const size_t clicks = only(target->events(), {"ldown"}).size();
  start_run();
  EXPECT_TRUE(logged("[挂机]编程_图片：无法读取 missing.png\r\n"));
  EXPECT_TRUE(logged("[挂机]编程_图片：无法读取 big.bmp\r\n"));
  target->wait_events([&](const auto& ev) { return only(ev, {"ldown"}).size() > clicks; });
  EXPECT_TRUE(logged(kStopLine));
}

}  // namespace
