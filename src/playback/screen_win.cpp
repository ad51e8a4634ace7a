#include "playback/screen_win.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <new>
#include <system_error>
#include <vector>

#include "support/image.h"
#include "support/wide_win.h"

namespace sk::playback {
namespace {

// A picture a row can search for: the file at most kMaxPictureBytes and the picture at most
// kMaxPicturePixels, so a stray huge file cannot take the memory of a 32-bit process (a needle keeps
// three bytes for each byte of the picture); nothing when it is not one.
constexpr uintmax_t kMaxPictureBytes = 64u << 20;
constexpr int64_t kMaxPicturePixels = 8 << 20;

std::unique_ptr<image::Needle> read_needle(const std::filesystem::path& file) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxPictureBytes) return nullptr;
  try {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto picture = image::decode(bytes);
    if (!picture || int64_t{picture->width} * picture->height > kMaxPicturePixels) return nullptr;
    return std::make_unique<image::Needle>(*picture);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

ScreenCapture::~ScreenCapture() {
  if (screen_) DeleteDC(screen_);
  if (!dc_) return;
  SelectObject(dc_, old_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

image::PixelsView ScreenCapture::grab(int x, int y, int width, int height, POINT& origin) {
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  const int left = std::max(x, vx), top = std::max(y, vy);
  const int right = static_cast<int>(std::min<int64_t>(int64_t{x} + width, int64_t{vx} + vw));
  const int bottom = static_cast<int>(std::min<int64_t>(int64_t{y} + height, int64_t{vy} + vh));
  origin = {left, top};
  if (right <= left || bottom <= top) return {};
  const int w = right - left, h = bottom - top;
  if (w > width_ || h > height_) {
    // Grown to the largest rectangle asked for so far, so a row polling one rectangle allocates once.
    if (!dc_ && !(dc_ = CreateCompatibleDC(nullptr))) return {};
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), std::max(w, width_), -std::max(h, height_), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return {};
    HGDIOBJ previous = SelectObject(dc_, bitmap);
    if (bitmap_) DeleteObject(bitmap_);
    else old_ = previous;
    bitmap_ = bitmap;
    bits_ = static_cast<uint32_t*>(bits);
    width_ = std::max(w, width_);
    height_ = std::max(h, height_);
  }
  // A DC of the whole display of our own, kept: a screen DC from GetDC must be released by the thread
  // that got it, and Wine sets up the copy anew for every fresh one.
  if (!screen_ && !(screen_ = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr))) return {};
  // In bands of at most 2 MB: Wine copies a band that size from the X server in about a millisecond,
  // but takes some 50 ms over a whole 1280x1024 screen in one piece (docs/wine-measured.md).
  const int band = std::max(1, (2 << 20) / (w * 4));
  bool copied = true;
  for (int y = 0; copied && y < h; y += band)
    copied = BitBlt(dc_, 0, y, w, std::min(band, h - y), screen_, left, top + y, SRCCOPY) != FALSE;
  if (!copied) return {};
  GdiFlush();
  return {bits_, w, h, width_};
}

std::optional<uint32_t> SystemScreen::pixel(int x, int y) {
  POINT at;
  const image::PixelsView v = capture_.grab(x, y, 1, 1, at);
  if (!v.pixels) return std::nullopt;
  return v.pixels[0] & 0xFFFFFF;
}

Screen::Sighting SystemScreen::find(std::string_view file, int x1, int y1, int x2, int y2, int tolerance) {
  auto it = pictures_.find(file);
  if (it == pictures_.end()) {
    // The name was checked as a plain file name when the row was read.
    it = pictures_.emplace(std::string(file), read_needle(folder_ / widen(file))).first;
  }
  if (!it->second || it->second->empty()) return {Look::Unreadable, {}};
  if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) {
    x1 = GetSystemMetrics(SM_XVIRTUALSCREEN);
    y1 = GetSystemMetrics(SM_YVIRTUALSCREEN);
    x2 = x1 + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    y2 = y1 + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  }
  POINT origin;
  auto span = [](int a, int b) { return static_cast<int>(std::min<int64_t>(int64_t{b} - a, INT_MAX)); };
  const image::PixelsView v = capture_.grab(x1, y1, span(x1, x2), span(y1, y2), origin);
  if (!v.pixels) return {};
  const auto spot = image::find(v, *it->second, tolerance);
  if (!spot) return {};
  return {Look::Found, {origin.x + spot->x + it->second->width() / 2, origin.y + spot->y + it->second->height() / 2}};
}

}  // namespace sk::playback
