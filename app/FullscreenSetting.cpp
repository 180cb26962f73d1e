/*
 * Couples the window's fullscreen state and the saved setting in both directions. A listener
 * passes a changed setting to the window, and a check at the end of each frame passes a changed
 * window back to the setting.
 */
#include "app/FullscreenSetting.h"

#include "content/scenes/SettingsUi.h"
#include "rules/GameSettings.h"

namespace metro {

FullscreenSetting::FullscreenSetting(eng::GlfwWindow& window) : window_(window) {
    content::FullscreenAvailable = [] { return true; };
    listener_ = GameSettings::Changed().AddListener([this](GameSettings::Setting s) {
        if (s == GameSettings::Setting::Fullscreen)
            window_.SetFullscreen(GameSettings::Fullscreen());
    });
    window_was_ = window_.fullscreen();
    eng::Runtime::Current().AddFrameHook(this);
    registered_ = true;
}

FullscreenSetting::~FullscreenSetting() {
    GameSettings::Changed().RemoveListener(listener_);
    content::FullscreenAvailable = nullptr;
    // Once the runtime has ended, registered_ is false and there is no hook left to remove.
    if (registered_ && eng::Runtime::Exists()) eng::Runtime::Current().RemoveFrameHook(this);
}

void FullscreenSetting::OnFrameEnd() {
    const bool now = window_.fullscreen();
    if (now == window_was_) return;
    window_was_ = now;
    // The window changed by itself (F11): the setting follows.
    GameSettings::Set(GameSettings::Setting::Fullscreen, now ? 1 : 0);
}

}  // namespace metro
