#pragma once
// Check boxes, radio buttons and texts drawn over the window's background picture: the control is
// subclassed and paints itself, double-buffered, over what its parent paints beneath it, with its
// own glyphs from the carried glyph strip.
#include <windows.h>

#include "ui/transparent.h"

namespace sk {

// True when the control was treated (a text, check box or radio button); applying it twice changes
// nothing more.
bool make_transparent(HWND control, const transparent::Options& options = {});
// The parent's WM_NOTIFY: a treated button's hot state follows the pointer. True when handled.
bool transparent_hot_item(const NMHDR& n);

}  // namespace sk
