#pragma once
// The screen-condition dialog "屏幕条件 - 霜岭编程" (screen_dialog.h): its fields, the magnifier that
// reads a point's colour, and "截取图片", which freezes the screen, cuts a dragged rectangle out of it
// and saves it as a PNG in the pictures folder.
#include <windows.h>

#include <filesystem>
#include <functional>

#include "editor/screen_dialog.h"

namespace sk::editor {

// Not modal, no owner, stays open after a submit; it opens showing `fields` and each submit hands its
// row to `place`. `program_dir` holds the pictures folder; `closed` hears of its end. Null when the
// system made no window.
HWND open_screen_dialog(std::filesystem::path program_dir, const ScreenFields& fields,
                        std::function<void(script::Row)> place, std::function<void(HWND)> closed);

}  // namespace sk::editor
