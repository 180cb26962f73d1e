#pragma once

namespace eng {

// The drawable area of the window (or the headless frame) in pixels, as the platform last
// reported it. Pointer positions use the same pixels, origin bottom-left. Headless: 1280×720.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }

    // Set by the platform when the framebuffer changes size (and by tests). Sizes below one
    // pixel (a minimised window) count as one.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline float dpi_ = 96.0f;
};

}  // namespace eng
