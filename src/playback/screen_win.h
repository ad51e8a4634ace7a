#pragma once
// The screen rows' screen on the system: the searched rectangle copied through one memory DC and DIB
// section kept between looks (grown when a larger one is asked for), and the pictures of the
// pictures folder read once per run.
#include <windows.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "playback/screen.h"
#include "support/picture_search.h"

namespace sk::playback {

class ScreenCapture {
 public:
  ScreenCapture() = default;
  ~ScreenCapture();
  ScreenCapture(const ScreenCapture&) = delete;
  ScreenCapture& operator=(const ScreenCapture&) = delete;
  // The virtual-screen rectangle (x, y, width, height), clipped to the virtual screen; valid until the
  // next grab. Empty when nothing of it is on the screen or the copy failed; `origin` then holds the
  // clipped rectangle's top-left.
  image::PixelsView grab(int x, int y, int width, int height, POINT& origin);

 private:
  HDC screen_ = nullptr;  // the display's
  HDC dc_ = nullptr;      // the memory DC holding the DIB section
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

class SystemScreen final : public Screen {
 public:
  explicit SystemScreen(std::filesystem::path folder) : folder_(std::move(folder)) {}  // the pictures
  std::optional<uint32_t> pixel(int x, int y) override;
  Sighting find(std::string_view file, int x1, int y1, int x2, int y2, int tolerance) override;

 private:
  ScreenCapture capture_;
  std::filesystem::path folder_;
  std::map<std::string, std::unique_ptr<image::Needle>, std::less<>> pictures_;  // null: unreadable
};

}  // namespace sk::playback
