#pragma once
// Our own small loading animation: a ring of dots with the brightest going round, one step a frame.
#include <windows.h>

namespace sk {

inline constexpr int kLoadingFrames = 8;
inline constexpr UINT kLoadingFrameMs = 100;

// Paints frame `frame` (0 to kLoadingFrames - 1) of the ring into an owner-drawn control.
void draw_loading_ring(const DRAWITEMSTRUCT& d, COLORREF colour, int frame);

}  // namespace sk
