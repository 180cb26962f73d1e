#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Text.h"

namespace metro {

// The free ride's speed-limit sign on screen. It shows a limit drawn from SpeedTypes,
// blinks for ten seconds as a warning, and from then on raises OnBrake in every frame in
// which the train is faster than the limit, until it is hidden.
class SpeedLimit : public eng::Behaviour {
public:
    eng::Event<> OnBrake;
    std::vector<float> SpeedTypes{40.0f, 50.0f, 60.0f};  // km/h
    eng::Ref<eng::GameObject> the_sign;                  // blinks during the warning
    eng::Ref<eng::Text> label;                           // the limit

    void Activate();
    void Hide();
    bool Active() const { return active; }
    // The train (the ride controller's km/h) is faster than the limit shown.
    bool BrakeLimit() const;
    // The limit shown, km/h, and whether the warning is over.
    float CheckSpeed() const { return check_speed; }
    bool Started() const { return started; }

    eng::Routine cr_Start();
    void Update() override;

private:
    bool active = false;
    float check_speed = 0.0f;
    bool started = false;
};

}  // namespace metro
