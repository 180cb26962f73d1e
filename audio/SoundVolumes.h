#pragma once
#include "engine/scene/Behaviour.h"
#include "rules/GameSettings.h"

namespace metro {

// Keeps the mixer's effects and ambience gains at the player's volume settings (mute
// silences both), from the scene's start and at once on every change.
class SoundVolumes : public eng::Behaviour {
public:
    // Sets the mixer from the settings as they are now.
    static void Apply();

    void Awake() override;
    void OnDestroy() override;

private:
    void OnChanged(GameSettings::Setting setting);
};

}  // namespace metro
