#include "engine/backends/gl/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/backends/gl/GlProgram.h"

namespace eng::gl {

namespace {
// Meshes and textures of destroyed objects are released this often.
constexpr int kPurgeEveryFrames = 300;
}  // namespace

GlRenderer::GlRenderer() : scene_(textures_), ui_(textures_) {}
GlRenderer::~GlRenderer() {
    if (frameDone_ && Loaded()) glDeleteSync(frameDone_);
    DebugDraw::SetShown(false);  // no picture shows the lines any more
}

void GlRenderer::PaceOffscreenFrame() {
    // A window's buffer swap hands each frame to the driver and waits when it falls behind.
    // An offscreen picture is never swapped: without this, a software driver gathers the
    // commands (and copies of the buffers they read) of every frame drawn since the last
    // read-back. Wait for the previous frame, then let this one go.
    if (frameDone_) {
        glClientWaitSync(frameDone_, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(2'000'000'000));
        glDeleteSync(frameDone_);
    }
    frameDone_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

bool GlRenderer::Initialize(const Settings& settings, std::string& error) {
    if (!Loaded()) {
        error = "the OpenGL functions are not loaded";
        return false;
    }
    const GlslDialect dialect = CurrentDialect();
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software_ =
        renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
    if (!scene_.Initialize(dialect, error)) return false;
    // Per-pixel lights are what a software renderer pays for most: two per object (the
    // headlights, the nearest lamp) and the rest per vertex.
    if (software_) scene_.SetPixelLightCount(2);
    if (!ui_.Initialize(dialect, settings, error)) return false;
    return true;
}

void GlRenderer::SetRenderScale(float scale) {
    renderScale_ = std::clamp(scale, 0.25f, 1.0f);
}

void GlRenderer::Render(int width, int height) {
    if (width <= 0 || height <= 0) return;  // minimised
    const GLuint target = GlFramebuffer::Current();
    const int sw = std::max(1, int(float(width) * renderScale_ + 0.5f));
    const int sh = std::max(1, int(float(height) * renderScale_ + 0.5f));
    if (sw < width || sh < height) {
        std::string error;
        if ((scaled_.width() != sw || scaled_.height() != sh) && !scaled_.Create(sw, sh, error)) {
            renderScale_ = 1.0f;  // keep drawing at full size rather than not at all
        }
    }
    const bool scaled = renderScale_ < 1.0f && scaled_.width() == sw && scaled_.height() == sh;
    // The interface is laid out first: its opaque panels keep the scene under them from being
    // shaded. Not in a smaller picture, whose scaling up would blur the unshaded pixels into
    // the panels' edges.
    using Clock = std::chrono::steady_clock;
    const auto mark = [this] {
        if (passTiming_) glFinish();
        return Clock::now();
    };
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    const Clock::time_point start = mark();
    ui_.Prepare(width, height);
    if (workCounting_) fragments_.Begin(0);
    if (interfaceOcclusion_ && !scaled) {
        scene_.SetDepthPass([](void* ui) { static_cast<GlUiRenderer*>(ui)->DrawOccluders(); },
                            &ui_);
    } else {
        scene_.SetDepthPass(nullptr, nullptr);
    }
    if (scaled) {
        scaled_.Bind();
        scene_.Render(sw, sh, authoringView_);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_.id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
    } else {
        scene_.Render(width, height, authoringView_);
        glDisable(GL_SCISSOR_TEST);  // the occluders' rows
    }
    const Clock::time_point sceneDone = mark();
    if (workCounting_) fragments_.Begin(1);
    ui_.Render(width, height);
    if (workCounting_) {
        const GlFragmentCounter::Counts c = fragments_.Read();
        workCounts_ = {c.fragments[0], c.fragments[1],
                       c.fragments[std::size_t(GlSceneRenderer::kOccluderPass)], c.weighted};
    }
    if (passTiming_) passTimes_ = {ms(start, sceneDone), ms(sceneDone, mark())};
    // After the first picture, the shader variants still missing are made one per frame, so
    // that a new mix of lights later does not stall a frame. Only while lit objects are on
    // screen: the menu draws none, and the variants' compiled code is tens of megabytes.
    if (frames_ > 0 && scene_.stats().draws > 0) scene_.WarmUp();
    if (++frames_ % kPurgeEveryFrames == 0) {
        scene_.meshes().Purge();
        textures_.Purge();
    }
    if (target != 0) PaceOffscreenFrame();
}

void GlRenderer::SetWorkCounting(bool on) {
    workCounting_ = on;
    scene_.SetFragmentCounter(on ? &fragments_ : nullptr);
}

std::uint64_t GlRenderer::PictureDigest(int width, int height) {
    Digest d;
    d.Add(width);
    d.Add(height);
    d.Add(renderScale_);
    d.Add(scene_.pixelLightCount());
    d.Add(interfaceOcclusion_);
    d.Add(ui_.shortcuts());
    d.Add(authoringView_);
    d.Add(fingerprint_.Picture());
    return d.value();
}

void GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const {
    rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    if (rgba.empty()) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom to top; pictures are stored top row first.
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + std::size_t(y) * row;
        std::uint8_t* b = rgba.data() + std::size_t(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

std::string GlRenderer::description() const {
    const auto text = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

}  // namespace eng::gl
