#include "app/DesktopSession.h"

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>

#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/PngWriter.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Runtime.h"

namespace metro {

namespace {
// Milliseconds of CPU that `who` (RUSAGE_SELF, RUSAGE_THREAD) has used so far.
double CpuMs(int who) {
    rusage u{};
    getrusage(who, &u);
    const auto ms = [](const timeval& t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// Ctrl+C or a polite kill ends the game like closing its window: after the frame, with the
// progress saved.
volatile std::sig_atomic_t stopRequested = 0;
void OnStopSignal(int) {
    stopRequested = 1;
}
}  // namespace

DesktopSession::DesktopSession() = default;
DesktopSession::~DesktopSession() {
    // GL objects go while their context still exists.
    offscreen_.reset();
    renderer_.reset();
    window_.reset();
}

bool DesktopSession::Open(const Config& config, std::string& error) {
    config_ = config;
    eng::WindowSettings ws;
    ws.width = config.width;
    ws.height = config.height;
    ws.fullscreen = config.fullscreen;
    ws.visible = !config.offscreen;
    ws.swapInterval = config.offscreen ? 0 : config.swapInterval;
    ws.title = config.title;
    window_ = eng::GlfwWindow::Open(ws, error);
    if (!window_) return false;
    if (!eng::gl::LoadGl(&eng::GlfwWindow::GetProcAddress, error)) return false;
    if (config.offscreen) {
        offscreen_ = std::make_unique<eng::gl::GlFramebuffer>();
        if (!offscreen_->Create(config.width, config.height, error)) return false;
    }
    renderer_ = std::make_unique<eng::gl::GlRenderer>();
    if (!renderer_->Initialize({}, error)) return false;
    renderer_->SetAuthoringView(config.authoring);
    renderer_->SetReleaseUploadedCopies(true);  // the one renderer of the run
    if (offscreen_) eng::Screen::SetSize(config.width, config.height);
    return true;
}

int DesktopSession::pictureWidth() const {
    return offscreen_ ? offscreen_->width() : window_->framebufferWidth();
}
int DesktopSession::pictureHeight() const {
    return offscreen_ ? offscreen_->height() : window_->framebufferHeight();
}

bool DesktopSession::shouldClose() const {
    return window_->ShouldClose() || eng::Application::quitRequested() || stopRequested != 0;
}

void DesktopSession::Poll() {
    window_->PollEvents();
    // The offscreen picture keeps its size whatever happens to the hidden window.
    if (offscreen_) eng::Screen::SetSize(offscreen_->width(), offscreen_->height());
}

bool DesktopSession::Visible() const {
    return offscreen_ || window_->shown();
}

void DesktopSession::AfterStep() {
    if (eng::Input::GetKeyDown(eng::KeyCode::F1))
        renderer_->SetAuthoringView(!renderer_->authoringView());
}

void DesktopSession::Render() {
    if (offscreen_) offscreen_->Bind();
    renderer_->Render(pictureWidth(), pictureHeight());
    if (!offscreen_) window_->SwapBuffers();
    if (config_.reportFirstFrame && !presented_) {
        eng::gl::glFinish();  // on screen, not only handed to the driver
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // The CPU beside the clock: on a busy machine the wall time also counts waiting.
        std::printf(
            "metrocab: first frame presented at %.6f (CPU %.0f ms on the main thread, "
            "%.0f ms in all)\n",
            std::chrono::duration<double>(now).count(), CpuMs(RUSAGE_THREAD), CpuMs(RUSAGE_SELF));
        std::fflush(stdout);
    }
    presented_ = true;
}

std::optional<std::uint64_t> DesktopSession::PictureDigest() {
    return renderer_->PictureDigest(pictureWidth(), pictureHeight());
}

bool DesktopSession::TakePictureLost() {
    return window_->TakeExposed();
}

void DesktopSession::StepAndRender(eng::Runtime& runtime) {
    FrameLoop(*this, runtime).FixedFrame();
}

void DesktopSession::RunInteractive(eng::Runtime& runtime) {
    std::signal(SIGINT, &OnStopSignal);
    std::signal(SIGTERM, &OnStopSignal);
    FrameLoop loop(*this, runtime);
    // Presenting waits for the display's refresh where the driver honours the swap interval;
    // where it does not (a software renderer without a display to wait for), the loop holds
    // pictures to the display's rate itself.
    if (const int hz = window_->refreshRate(); hz > 0) loop.SetMinPresentInterval(1.0 / hz);
    while (!shouldClose()) {
        const FrameLoop::Result frame = loop.Frame(eng::GlfwWindow::Now());
        // Nothing new was drawn: sleep until the next step is due or an event arrives.
        if (!frame.drew) window_->WaitEvents(frame.untilNext);
    }
}

bool DesktopSession::Screenshot(const std::string& path, std::string& error) {
    if (!offscreen_) {
        error = "screenshots are taken of the offscreen picture (the window's is gone once shown)";
        return false;
    }
    offscreen_->Bind();
    renderer_->ReadPixels(pictureWidth(), pictureHeight(), pixels_);
    return eng::gl::WritePng(path, pictureWidth(), pictureHeight(), pixels_, error);
}

}  // namespace metro
