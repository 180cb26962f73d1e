#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace metro {

// Gives the ride's rule events their sounds by watching what the player sees: coins won
// (a coin), coins charged (a penalty), an achievement popup coming up, and the win, new
// line and loss screens. It reads the ride's state and changes nothing.
class RideCues : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> win_screen;
    eng::Ref<eng::GameObject> new_line_screen;
    eng::Ref<eng::GameObject> lose_screen;
    eng::Ref<eng::GameObject> achievement_popup;

    void Update() override;

private:
    static bool Shown(const eng::Ref<eng::GameObject>& screen) {
        return screen && screen->activeInHierarchy();
    }
    bool watching_ = false;
    int gold_ = 0;
    bool won_ = false, lost_ = false, achievement_ = false;
};

}  // namespace metro
