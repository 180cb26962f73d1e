#pragma once
#include <string>

#include "engine/backends/gl/GlApi.h"

namespace eng::gl {

// An offscreen picture (colour and depth) of a fixed size to render into instead of the
// window: screenshots come out at exactly the size asked for, whatever the window system
// does with the window, and a hidden window's pixels are never read.
class GlFramebuffer {
public:
    GlFramebuffer() = default;
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    // False with the reason in `error` when the context cannot make one of that size.
    bool Create(int width, int height, std::string& error);
    // Draws (and reads) go here from now on; Unbind returns them to the window.
    void Bind() const;
    static void Unbind();
    int width() const { return width_; }
    int height() const { return height_; }
    GLuint id() const { return fbo_; }
    // The framebuffer draws go to now (0 for the window).
    static GLuint Current();

private:
    void Release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace eng::gl
