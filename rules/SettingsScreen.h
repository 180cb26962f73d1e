#pragma once
#include <functional>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "rules/GameSettings.h"

namespace metro {

// The settings screen, over the menu or the paused ride: every setting's row shows what is
// set now, following each change at once (from this screen or elsewhere, such as F11), and
// erasing the progress waits behind a confirmation.
class SettingsScreen : public eng::Behaviour {
public:
    // The loaded scene's settings screen.
    static inline eng::Ref<SettingsScreen> Instance;

    // The figure or ON/OFF of each setting's row (null where a row is not shown).
    eng::Ref<eng::Text> values[GameSettings::kSettings];
    eng::Ref<eng::GameObject> confirm_erase;  // "erase all progress?" with its two answers
    // After the progress was erased (the menu shows its panels afresh).
    std::function<void()> on_erased;

    static constexpr int kVolumeStep = 10;

    // Shows the screen in place of `from` (may be null), which comes back with Back.
    void Open(eng::GameObject* from);
    void Back();
    void Refresh();
    // A volume one step up or down; a switch flipped.
    static void Step(GameSettings::Setting s, int direction);
    void AskToErase();
    void Erase();
    void KeepProgress();

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnChanged(GameSettings::Setting s);
    eng::Ref<eng::GameObject> from_;
};

}  // namespace metro
