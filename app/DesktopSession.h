#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "engine/backends/gl/GlFramebuffer.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/glfw/GlfwWindow.h"

namespace eng {
class Runtime;
}

namespace metro {

// The game's window and picture on the desktop: a GLFW window with its OpenGL context, the
// renderer, and optionally an offscreen picture of a fixed size (screenshots, benchmarks).
// The Runtime is the caller's and must outlive nothing here: make it first, end it last.
class DesktopSession : public FrameHost {
public:
    struct Config {
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        // Draw into an offscreen picture of width × height behind a hidden window.
        bool offscreen = false;
        int swapInterval = 1;
        bool authoring = false;
        // Print the wall-clock time at which the first picture was presented (startup benchmarks).
        bool reportFirstFrame = false;
        std::string title = "Metro Cab";
    };

    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Opens the window, loads OpenGL and prepares the renderer. False with the reason.
    bool Open(const Config& config, std::string& error);

    // One frame of fixed length: input, one simulation step, the picture (swapped to the
    // window unless offscreen). F1 toggles the authoring view.
    void StepAndRender(eng::Runtime& runtime);
    // Until the window closes or the game quits: the simulation at 60 steps per second of
    // real time, the picture showing the latest state. A picture that has not changed is not
    // drawn again, and between steps the game sleeps until an event or the next step.
    void RunInteractive(eng::Runtime& runtime);
    // The offscreen picture as a PNG file.
    bool Screenshot(const std::string& path, std::string& error);

    bool shouldClose() const;
    eng::GlfwWindow& window() { return *window_; }
    eng::gl::GlRenderer& renderer() { return *renderer_; }
    int pictureWidth() const;
    int pictureHeight() const;

private:
    void Poll() override;
    void AfterStep() override;
    void Render() override;
    bool Visible() const override;
    bool Stopping() const override { return shouldClose(); }
    std::optional<std::uint64_t> PictureDigest() override;
    bool TakePictureLost() override;

    Config config_;
    std::unique_ptr<eng::GlfwWindow> window_;
    std::unique_ptr<eng::gl::GlRenderer> renderer_;
    std::unique_ptr<eng::gl::GlFramebuffer> offscreen_;
    std::vector<std::uint8_t> pixels_;
    bool presented_ = false;
};

}  // namespace metro
