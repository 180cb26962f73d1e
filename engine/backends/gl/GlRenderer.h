#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/backends/gl/GlFragmentCounter.h"
#include "engine/backends/gl/GlFramebuffer.h"
#include "engine/backends/gl/GlSceneRenderer.h"
#include "engine/backends/gl/GlTextureCache.h"
#include "engine/backends/gl/GlUiRenderer.h"
#include "engine/gfx/DebugDraw.h"
#include "engine/gfx/PictureFingerprint.h"

namespace eng::gl {

// The whole picture of a frame: the 3D scene through every camera, the authoring view's
// debug lines when it is on, then the interface on top. Needs a current OpenGL 3.3 core or
// OpenGL ES 3.0 context whose functions LoadGl has loaded.
class GlRenderer {
public:
    using Settings = GlUiRenderer::Settings;

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders for the context's GLSL and loads the fonts. False with the
    // reason in `error`.
    bool Initialize(const Settings& settings, std::string& error);
    void Render(int width, int height);
    // A digest of the picture Render would draw at that size now: the scene and the interface
    // (PictureFingerprint) and this renderer's own settings. Equal digests, equal pictures.
    std::uint64_t PictureDigest(int width, int height);

    // The 3D picture is drawn at this fraction of the output's size (0.25..1) and scaled up
    // under the interface, which keeps full resolution. Below 1 it saves a software
    // renderer much of its per-pixel work.
    float renderScale() const { return renderScale_; }
    void SetRenderScale(float scale);
    // Lights per object evaluated at every pixel (the rest, up to four more, per vertex).
    int pixelLightCount() const { return scene_.pixelLightCount(); }
    void SetPixelLightCount(int count) { scene_.SetPixelLightCount(count); }
    // Whether the scene is left unshaded where opaque interface panels will cover it (on by
    // default; the picture is the same either way).
    bool interfaceOcclusion() const { return interfaceOcclusion_; }
    void SetInterfaceOcclusion(bool on) { interfaceOcclusion_ = on; }
    // Whether the interface takes the cheaper ways to its picture (GlUiRenderer::shortcuts:
    // sprites in parts, opaque rectangles cleared; on by default).
    bool interfaceShortcuts() const { return ui_.shortcuts(); }
    void SetInterfaceShortcuts(bool on) { ui_.SetShortcuts(on); }
    // Whether the interface draws steady shrunk or stretched sprites from its layers of baked
    // ones (GlUiRenderer::baking; off unless asked for; the same picture).
    bool interfaceBaking() const { return ui_.baking(); }
    void SetInterfaceBaking(bool on) { ui_.SetBaking(on); }
    // Frees the CPU copies of meshes and pictures marked not readable once they are on the
    // GPU (off by default). For an application that draws with this one renderer for its
    // whole run: another renderer could not upload those again.
    void SetReleaseUploadedCopies(bool on) {
        scene_.meshes().SetReleaseUnreadable(on);
        textures_.SetReleaseUnreadable(on);
    }
    // Whether the context renders in software (Mesa's llvmpipe or softpipe).
    bool softwareRenderer() const { return software_; }

    // The authoring view adds the debug lines (DebugDraw) to the picture.
    bool authoringView() const { return authoringView_; }
    void SetAuthoringView(bool on) {
        authoringView_ = on;
        DebugDraw::SetShown(on);
    }

    // The framebuffer's pixels as RGBA8, top row first, fully opaque (a screenshot).
    void ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const;

    // Milliseconds of the last frame's passes. Only measured with pass timing on, which
    // finishes (glFinish) each pass before the next: slower, for profiling.
    struct PassTimes {
        double scene = 0, ui = 0;
    };
    bool passTiming() const { return passTiming_; }
    void SetPassTiming(bool on) { passTiming_ = on; }
    const PassTimes& passTimes() const { return passTimes_; }
    // Fragments each pass of the last frame wrote (the scene's, the interface's, and the
    // depth the interface's opaque parts write to hide the scene under them), and the lights
    // evaluated at the scene's pixels, counted only with work counting on (desktop OpenGL; it
    // waits for each frame): the per-pixel work, whatever the load.
    struct WorkCounts {
        std::uint64_t sceneFragments = 0, uiFragments = 0, occluderFragments = 0,
                      pixelLightEvaluations = 0;
    };
    void SetWorkCounting(bool on);
    const WorkCounts& workCounts() const { return workCounts_; }

    const GlSceneRenderer::Stats& sceneStats() const { return scene_.stats(); }
    const GlUiRenderer::Stats& uiStats() const { return ui_.stats(); }
    // What the renderer holds on the GPU side: textures (mipmaps included), mesh buffers,
    // font textures and the interface's buffers.
    std::size_t gpuBytes() const {
        return textures_.bytes() + scene_.meshes().bytes() + ui_.bytes();
    }
    std::string description() const;

private:
    void PaceOffscreenFrame();

    GlTextureCache textures_;
    PictureFingerprint fingerprint_;
    GlSceneRenderer scene_;
    GlUiRenderer ui_;
    GlFramebuffer scaled_;
    float renderScale_ = 1.0f;
    bool software_ = false;
    bool interfaceOcclusion_ = true;
    bool passTiming_ = false;
    PassTimes passTimes_;
    bool workCounting_ = false;
    GlFragmentCounter fragments_;
    WorkCounts workCounts_;
    bool authoringView_ = false;
    std::int64_t frames_ = 0;
    GLsync frameDone_ = nullptr;  // the last offscreen frame's fence
};

}  // namespace eng::gl
