#pragma once
// A decoded picture as a top-down 32-bit DIB section, ready to select into a memory DC.
#include <windows.h>

#include "support/image.h"

namespace sk {

// Nothing (null) for an empty picture or when the system gives no bitmap.
HBITMAP make_dib(const image::Image& picture);
// An uninitialised top-down 32-bit DIB section of width x height; `bits` gets its pixels.
HBITMAP make_blank_dib(int width, int height, uint32_t*& bits);

}  // namespace sk
