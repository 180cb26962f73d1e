#pragma once
#include <array>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace metro {

// The interface's sounds: a click for every button of every screen, and the short cues of
// the rules (coins, penalties, achievements, the win and the loss). It lives across scene
// changes, so the click of a button that leaves the scene is still heard whole. Its
// sources belong to the effects group; none of them is a ride sound, so they play under
// the pause and result screens.
class UiSounds : public eng::Behaviour {
public:
    enum class Cue { Click, Refused, Coin, Penalty, Achievement, Win, Lose };
    static constexpr int kCues = 7;

    static inline eng::Ref<UiSounds> Instance;

    std::array<eng::Ref<eng::AudioSource>, kCues> sources;

    // Plays the cue from the start and gives its length in seconds; nothing (0) without a
    // board.
    static float Play(Cue cue);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick(eng::Button* button);
};

}  // namespace metro
