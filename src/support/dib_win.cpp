/*
 * Creates top-down 32-bit DIB sections, blank or filled from a decoded picture. The caller owns
 * the returned bitmap and must release it with DeleteObject; the pixel pointer is valid only as
 * long as the bitmap.
 */
#include "support/dib_win.h"

#include <algorithm>

namespace sk {

HBITMAP make_blank_dib(int width, int height, uint32_t*& bits) {
  // Cleared first, so every failing return leaves the caller a null pointer.
  bits = nullptr;
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, as decoded
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!dib) return nullptr;
  if (!pixels) {
    DeleteObject(dib);
    return nullptr;
  }
  bits = static_cast<uint32_t*>(pixels);
  return dib;
}

HBITMAP make_dib(const image::Image& picture) {
  if (picture.empty()) return nullptr;
  uint32_t* bits = nullptr;
  HBITMAP dib = make_blank_dib(picture.width, picture.height, bits);
  // At 32 bits a row needs no padding to reach a 4-byte boundary, so one copy covers all rows.
  if (dib) std::copy(picture.bgra.begin(), picture.bgra.end(), bits);
  return dib;
}

}  // namespace sk
