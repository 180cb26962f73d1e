/*
 * Clamps sizes to at least one pixel; zero, negative or NaN dpi becomes 96.
 */
#include "engine/platform/Screen.h"

namespace eng {

void Screen::SetSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
}

void Screen::SetDpi(float dpi) {
    dpi_ = dpi > 0.0f ? dpi : 96.0f;
}

}  // namespace eng
