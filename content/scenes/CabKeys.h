#pragma once
#include "engine/scene/Behaviour.h"

namespace metro::content {

// The keyboard and a gamepad at the cab, for the desktop: they move the same levers and
// press the same buttons as a tap would (CabControls on the same object).
//
//   W / S, or the right trigger    speed lever up / down
//   E / D, or the left trigger     brake lever up / down
//   R, or East                     direction switch
//   Space, or South                doors
//   L, or West                     headlights
//   C, or North                    camera
//   H, or the right shoulder       horn, while held
//   Escape or P, or Start          pause / resume
class CabKeys : public eng::Behaviour {
public:
    float lever_rate = 0.8f;  // lever travel per second while its key is held

    void Update() override;

private:
    float speed_trigger_ = 0.0f;
    float brake_trigger_ = 0.0f;
    bool horn_key_ = false;  // the horn button is held by the key or the shoulder button
    bool horn_pad_ = false;
};

}  // namespace metro::content
