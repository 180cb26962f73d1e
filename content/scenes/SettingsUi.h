#pragma once
#include <functional>
#include <string_view>

#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "rules/SettingsScreen.h"

namespace metro::content {

// What the platform offers: rows for vibration and fullscreen show only where it can do them
// (a platform sets these once; unset, the rows stay hidden).
inline bool (*VibrationAvailable)() = nullptr;
inline bool (*FullscreenAvailable)() = nullptr;

// The settings screen over the whole canvas, hidden until opened. With `erase` it offers to
// erase the progress (the menu's screen); `on_erased` runs after the player confirmed.
SettingsScreen& BuildSettingsScreen(eng::Transform& canvas, bool erase,
                                    std::function<void()> on_erased = {});
// A SETTINGS button that opens the screen in place of `screen`.
eng::Button& AddSettingsButton(eng::Transform& screen, eng::Vector2 anchor, eng::Vector2 position,
                               eng::Vector2 size, eng::Ref<SettingsScreen> settings);
// Opens "missions" (the mission tiles) or "settings" over the menu's title panel; false when
// the menu is not shown.
bool OpenMenuScreen(std::string_view which);
// The frames-per-second figure in the upper left corner, shown while the setting is on.
void AddFpsCounter(eng::Transform& canvas);

}  // namespace metro::content
