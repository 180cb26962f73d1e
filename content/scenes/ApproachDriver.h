#pragma once
#include "engine/scene/Behaviour.h"

namespace metro::content {

// Drives the ride to the first stop sign ahead and stands `stand_before` metres short of it
// (negative: past it), with the levers as a player would (metrocab --approach: pictures of
// the stop aid and of a station stop, and the sound heard on the way). Once standing it
// keeps the brake on and leaves everything else to the player.
class ApproachDriver : public eng::Behaviour {
public:
    float stand_before = 0.0f;
    float comfort_braking = 1.6f;  // m/s², well inside the train's brakes

    bool standing() const { return done_; }
    void Update() override;

private:
    bool done_ = false;
};

}  // namespace metro::content
