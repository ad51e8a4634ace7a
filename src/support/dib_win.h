#pragma once
// A decoded picture as a top-down 32-bit DIB section, ready to select into a memory DC.
#include <windows.h>

#include "support/image.h"

namespace sk {

// Nothing (null) for an empty picture or when the system gives no bitmap.
HBITMAP make_dib(const image::Image& picture);

}  // namespace sk
