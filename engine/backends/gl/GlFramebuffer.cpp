/*
 * Owns an offscreen render target made of a colour renderbuffer and a combined depth and stencil
 * one. Create replaces what was there before, and drawing goes to it between Bind and Unbind.
 */
#include "engine/backends/gl/GlFramebuffer.h"

namespace eng::gl {

GlFramebuffer::~GlFramebuffer() {
    // On desktop the GL functions are null pointers until loaded, so they can't be called before
    // that.
    if (Loaded()) Release();
}

void GlFramebuffer::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second Release do nothing.
    fbo_ = color_ = depth_ = 0;
}

bool GlFramebuffer::Create(int width, int height, std::string& error) {
    // The old objects go first, so after a failure fbo_ is 0 and Bind selects the default
    // framebuffer.
    Release();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        error = "an offscreen picture of " + std::to_string(width) + "x" + std::to_string(height) +
                " is not possible (the limit is " + std::to_string(maxSize) + ")";
        return false;
    }
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Leaves the default framebuffer bound, not the one from before; a caller that needs that one
    // can read Current() first and bind it again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen picture is incomplete (status " + std::to_string(status) + ")";
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void GlFramebuffer::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}
void GlFramebuffer::Unbind() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLuint GlFramebuffer::Current() {
    GLint id = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &id);
    return GLuint(id);
}

}  // namespace eng::gl
