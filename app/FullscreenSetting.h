#pragma once
#include <cstdint>

#include "engine/backends/glfw/GlfwWindow.h"
#include "engine/scene/Runtime.h"

namespace metro {

// Keeps the window and the "fullscreen" setting together on the desktop: the setting changed
// on the settings screen goes to the window at once, and F11 or Alt+Enter on the window is
// kept as the setting, so the next start opens the way the player left it.
class FullscreenSetting : public eng::FrameHook {
public:
    explicit FullscreenSetting(eng::GlfwWindow& window);
    ~FullscreenSetting() override;
    FullscreenSetting(const FullscreenSetting&) = delete;
    FullscreenSetting& operator=(const FullscreenSetting&) = delete;

    void OnFrameEnd() override;
    void OnRuntimeEnd() override { registered_ = false; }

private:
    eng::GlfwWindow& window_;
    std::uint64_t listener_ = 0;
    bool registered_ = false;
    bool window_was_ = false;
};

}  // namespace metro
