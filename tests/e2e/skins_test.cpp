// Backgrounds on the real exe: the template written and shown in Explorer, the user's picture winning
// at start, 图形按钮6 stepping the skin number round and deleting the user's picture, texts that
// stay readable over a dark picture, and a new size scaled again.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "driver.h"
#include "support/scaled_cache.h"

using namespace e2e;

namespace {

const std::string kCustom = "霜岭订阅版霜岭图.jpg";

TEST(Skins, TemplateThenNextSkinDeletesTheCustomPictureAndWrapsToOne) {
  ProgramDir dir;
  const std::wstring log = dir.path().wstring() + L"\\commands.txt";
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", log.c_str());
  dir.write("sl.ini", "[skin]\r\ndefault=15\r\n");
  {
    App app = App::start(dir);
    EXPECT_EQ(app.control("编辑框_自定义背景").text(), "");
    app.control("button_do_set").click();
    app.control("按钮_自定背景设置").post_click();
    MsgBox question = app.wait_message_box("霜岭挂机订阅版8.97提示");
    EXPECT_EQ(question.text.rfind("是否生成背景图片模板？", 0), 0u) << question.text;
    question.press(IDYES);
    ASSERT_TRUE(wait_until([&] { return dir.exists("commands.txt"); }, 3000ms));
    const std::string shown = dir.read("commands.txt");
    EXPECT_EQ(shown.rfind("explorer /select,\"", 0), 0u) << shown;
    EXPECT_NE(shown.find(kCustom + "\"\r\n"), std::string::npos) << shown;
    ASSERT_TRUE(dir.exists(kCustom));
    EXPECT_EQ(dir.read(kCustom).substr(0, 3), "\xFF\xD8\xFF") << "a JPEG";
    app.close();
    ASSERT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  }
  SetEnvironmentVariableW(L"SLATEKEEPER_COMMAND_LOG", nullptr);

  // The picture wins at the next start; the next skin after 15 is 1, and the picture goes.
  App app = App::start(dir);
  EXPECT_NE(app.control("编辑框_自定义背景").text().find(kCustom), std::string::npos);
  app.control("图形按钮6").click();
  EXPECT_FALSE(dir.exists(kCustom));
  EXPECT_EQ(app.control("编辑框_自定义背景").text(), "");
  EXPECT_NE(dir.read("sl.ini").find("default=1\r\n"), std::string::npos) << dir.read("sl.ini");
  app.control("图形按钮6").click();
  EXPECT_NE(dir.read("sl.ini").find("default=2\r\n"), std::string::npos);
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

int luma(COLORREF c) { return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000; }

// Light and dark pixels inside a control as it shows on screen.
struct Shades {
  int light = 0, dark = 0;
};
Shades shades(const RECT& r) {
  HDC screen = GetDC(nullptr);
  Shades s;
  for (int y = r.top + 1; y < r.bottom - 1; ++y)
    for (int x = r.left + 1; x < r.right - 1; ++x) {
      const int l = luma(GetPixel(screen, x, y));
      s.light += l > 200;
      s.dark += l < 60;
    }
  ReleaseDC(nullptr, screen);
  return s;
}

// Over a near-black picture the status log keeps its own light ground and the texts drawn over the
// picture show light pixels (white text, or the outline of a dark one); a picture that cannot be
// decoded is reported in the log.
TEST(Skins, TextsStayReadableOverADarkPicture) {
  ProgramDir dir;
  const std::string made = run_unix("/usr/bin/convert -size 1000x800 xc:'#101418' " +
                                    sh_quote(unix_path(dir.path()) + "/" + kCustom)).output;
  ASSERT_TRUE(dir.exists(kCustom)) << made;
  {
    App app = App::start(dir);
    app.activate();
    app.control("button_do_guaji").click();
    app.sync();
    Sleep(300);  // the page's paint
    const Shades log = shades(app.control("debug").screen_rect());
    EXPECT_GT(log.light, log.dark) << "the status log shows the dark picture";
    // The captions beside the (white) glyphs of a radio button and a check box.
    for (const char* name : {"模式_挂机自定义", "选择框_定时停止挂机"}) {
      RECT caption = app.control(name).screen_rect();
      caption.left += 16;
      EXPECT_GT(shades(caption).light, 10) << name << ": no light pixel over the dark picture";
    }
    // The label "时" between the hour and the minute box, drawn by the system.
    const RECT hour = app.control("编辑框_挂机小时").screen_rect(), minute = app.control("编辑框_挂机分钟").screen_rect();
    EXPECT_GT(shades({hour.right, hour.top, minute.left, hour.bottom}).light, 5) << "“时” is dark on dark";
    EXPECT_EQ(app.control("debug").text().find("无法解码"), std::string::npos);
    app.close();
    ASSERT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  }
  dir.write(kCustom, "\xFF\xD8\xFF not a picture");
  App app = App::start(dir);
  EXPECT_NE(app.control("debug").text().find("[背景]载入_图片：霜岭订阅版霜岭图.jpg无法解码，改用内置背景\r\n"),
            std::string::npos) << app.control("debug").text();
  app.close();
  EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
}

// Whether the background cache holds `picture` at width x height, read as the program reads it. Opened
// sharing deletion, as the program opens it: a reader that did not would make its replacing write fail.
bool cache_holds(const std::wstring& file, const std::string& picture, int width, int height) {
  const HANDLE f = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  uint8_t header[sk::image::kCacheHeaderBytes] = {};
  DWORD got = 0;
  LARGE_INTEGER bytes{};
  const bool read = ReadFile(f, header, sizeof header, &got, nullptr) && GetFileSizeEx(f, &bytes);
  CloseHandle(f);
  if (!read) return false;
  const auto* source = reinterpret_cast<const uint8_t*>(picture.data());
  const auto size = sk::image::cached_size({header, got}, sk::image::scaled_key({source, picture.size()}, width, height),
                                           static_cast<uint64_t>(bytes.QuadPart));
  return size && size->width == width && size->height == height;
}

// What the cache's header announces, for a failure's message.
std::string cache_says(const std::wstring& file) {
  const HANDLE f = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "no cache file";
  uint32_t header[5] = {};
  DWORD got = 0;
  ReadFile(f, header, sizeof header, &got, nullptr);
  CloseHandle(f);
  return "the cache holds " + std::to_string(header[3]) + "x" + std::to_string(header[4]);
}

// A new size (a DPI change) shows the picture scaled again: the window answers, the cache ends up
// holding the picture at the last size given (a size given while the one before is still being scaled
// wins, going back to the first size leaves it), the right half of the window shows the picture's right
// half, and an exit while the picture is being scaled is clean.
TEST(Skins, ANewSizeIsScaledAgainAndCached) {
  ProgramDir dir;
  const std::string made = run_unix("/usr/bin/convert -size 1800x2400 xc:'#d02020' -size 1800x2400 xc:'#2030d0' +append " +
                                    sh_quote(unix_path(dir.path()) + "/" + kCustom)).output;
  ASSERT_TRUE(dir.exists(kCustom)) << made;
  const std::string picture = dir.read(kCustom);
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring cache = std::wstring(temp) + L"SlateKeeper-background.cache";
  DeleteFileW(cache.c_str());
  struct Case {
    const char* name;
    // Given in turn, 150 ms apart: the picture is large enough that the one before is being scaled then.
    std::vector<int> grows;
    bool exit_at_once = false;
  };
  const Case cases[] = {{"one new size", {40}},
                        {"a second size while the first is scaled", {40, 64}},
                        {"back to the first size", {40, 0}},
                        {"exit while it is scaled", {60}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = App::start(dir);
    const HWND main = app.main_window();
    RECT client{};
    // Read at every look: Wine may settle the window's size a moment after the change. Looked at now
    // and then: while the file is open here the program cannot replace it.
    const auto holds_client_size = [&] {
      GetClientRect(main, &client);
      return cache_holds(cache, picture, client.right, client.bottom);
    };
    ASSERT_TRUE(wait_until(holds_client_size, 5000ms, 50ms));
    RECT frame{};
    GetWindowRect(main, &frame);
    for (size_t i = 0; i < c.grows.size(); ++i) {
      if (i > 0) Sleep(150);
      SetWindowPos(main, nullptr, 0, 0, frame.right - frame.left + c.grows[i], frame.bottom - frame.top + c.grows[i],
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    DWORD_PTR ignored = 0;
    EXPECT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored), 0) << "the window answers";
    if (c.exit_at_once) {
      Sleep(150);
      app.close();
      EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
      continue;
    }
    ASSERT_TRUE(wait_until(holds_client_size, 5000ms, 50ms)) << "the cache does not hold the picture at the new size "
                                                        << client.right << "x" << client.bottom << "; " << cache_says(cache);
    Sleep(1000);  // a scale for an earlier size would have ended and been taken by now
    EXPECT_TRUE(holds_client_size()) << client.right << "x" << client.bottom << "; " << cache_says(cache);
    app.activate();
    app.sync();
    Sleep(300);  // the repaint
    POINT right{client.right - 3, client.bottom / 2}, left{3, client.bottom / 2};
    ClientToScreen(main, &right);
    ClientToScreen(main, &left);
    HDC screen = GetDC(nullptr);
    const COLORREF r = GetPixel(screen, right.x, right.y), l = GetPixel(screen, left.x, left.y);
    ReleaseDC(nullptr, screen);
    EXPECT_GT(GetBValue(r), GetRValue(r) + 80) << std::hex << r;
    EXPECT_GT(GetRValue(l), GetBValue(l) + 80) << std::hex << l;
    app.close();
    EXPECT_EQ(app.wait_exit(), std::optional<DWORD>(0));
  }
}

}  // namespace
