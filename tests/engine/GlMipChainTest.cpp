// Mipmaps made on the CPU against the ones the driver makes (glGenerateMipmap): the same
// sizes and the same texels as Mesa's software driver (within one step on another driver),
// for square, tall, odd-sized and one-texel-wide pictures. Needs a display (CI runs it under
// Xvfb); skips without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/MipChain.h"
#include "engine/backends/glfw/GlfwWindow.h"

using namespace eng;

namespace {

std::vector<std::uint8_t> Noise(int w, int h, unsigned seed) {
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    for (auto& v : px) {
        seed = seed * 1103515245u + 12345u;
        v = std::uint8_t(seed >> 16);
    }
    return px;
}

// A level of the bound texture, read through a framebuffer.
std::vector<std::uint8_t> ReadLevel(GLuint texture, int level, int w, int h) {
    GLuint fbo = 0;
    gl::glGenFramebuffers(1, &fbo);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::glDeleteFramebuffers(1, &fbo);
    return px;
}

}  // namespace

TEST(GlMipChain, MatchesTheDriversMipmaps) {
    WindowSettings s;
    s.visible = false;
    s.width = 64;
    s.height = 64;
    std::string error;
    auto window = GlfwWindow::Open(s, error);
    if (!window) GTEST_SKIP() << error;
    ASSERT_TRUE(gl::LoadGl(&GlfwWindow::GetProcAddress, error)) << error;
    const auto* renderer = reinterpret_cast<const char*>(gl::glGetString(GL_RENDERER));
    const bool mesaSoftware = renderer && std::strstr(renderer, "llvmpipe");
    const std::vector<std::pair<int, int>> sizes = {
        {64, 64}, {192, 192}, {4, 128}, {37, 21}, {1, 5}};
    for (const auto& [w, h] : sizes) {
        const std::vector<std::uint8_t> base = Noise(w, h, unsigned(w * 31 + h));
        GLuint tex = 0;
        gl::glGenTextures(1, &tex);
        gl::glBindTexture(GL_TEXTURE_2D, tex);
        gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         base.data());
        gl::glGenerateMipmap(GL_TEXTURE_2D);
        std::vector<std::uint8_t> level = base, next;
        int lw = w, lh = h;
        int worst = 0;
        for (int l = 1; lw > 1 || lh > 1; ++l) {
            int nw = 0, nh = 0;
            gl::MipChain::Next(level.data(), lw, lh, next, nw, nh);
            const std::vector<std::uint8_t> driver = ReadLevel(tex, l, nw, nh);
            for (std::size_t i = 0; i < next.size(); ++i) {
                worst = std::max(worst, std::abs(int(next[i]) - int(driver[i])));
            }
            level = next;
            lw = nw;
            lh = nh;
        }
        gl::glDeleteTextures(1, &tex);
        EXPECT_LE(worst, mesaSoftware ? 0 : 1) << w << "x" << h << " on " << renderer;
    }
}
