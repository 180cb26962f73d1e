#pragma once
#include <array>

#include "audio/UiSounds.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace metro {

// Gives the ride's rule events their sounds by watching the player's progress and screens:
// coins won (a coin), coins charged (a penalty), an achievement's new level, and the win,
// new line and loss screens. It reads the ride's state and changes nothing.
//
// The achievement is heard by its level, not by its popup: the last stop's achievement
// comes in the frame of the win, whose screen takes the popup's place at once. Cues that
// come together are all heard, one after another on real time (the ride's clock stands
// under the popup and the result screens).
class RideCues : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> win_screen;
    eng::Ref<eng::GameObject> new_line_screen;
    eng::Ref<eng::GameObject> lose_screen;

    void Update() override;

private:
    static bool Shown(const eng::Ref<eng::GameObject>& screen) {
        return screen && screen->activeInHierarchy();
    }
    // The levels of every achievement, added up.
    static int AchievementLevels();
    // Queues the cue unless it is already waiting.
    void Queue(UiSounds::Cue cue);
    void PlayQueued();

    bool watching_ = false;
    int gold_ = 0;
    int levels_ = 0;
    bool won_ = false, lost_ = false;
    std::array<UiSounds::Cue, 6> queue_{};
    int queued_ = 0;
    float busy_ = 0.0f;  // real seconds until the cue playing now is over
};

}  // namespace metro
