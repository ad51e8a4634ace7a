#include "support/dib_win.h"

#include <algorithm>

namespace sk {

HBITMAP make_dib(const image::Image& picture) {
  if (picture.empty()) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top-down, as decoded
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib) return nullptr;
  if (!bits) {
    DeleteObject(dib);
    return nullptr;
  }
  std::copy(picture.bgra.begin(), picture.bgra.end(), static_cast<uint32_t*>(bits));
  return dib;
}

}  // namespace sk
