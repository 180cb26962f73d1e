#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace metro {

class GameEvents;

// A mission with a top-speed challenge shows its goal live while it is not met: "TOP SPEED
// 52 / 70 km/h", the fastest speed so far against the goal. Once met it says so for a few
// seconds and goes.
class SpeedGoal : public eng::Behaviour {
public:
    eng::Ref<GameEvents> rules;
    eng::Ref<eng::GameObject> panel;
    eng::Ref<eng::Text> label;
    float met_shown_for = 3.0f;  // seconds of game clock

    void Start() override;
    void Update() override;

private:
    int shown_ = -1;  // the km/h the label says; -2 once it says the goal is met
    float met_for_ = 0.0f;
};

}  // namespace metro
