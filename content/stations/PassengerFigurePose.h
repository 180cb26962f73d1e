#pragma once
#include "engine/anim/Animator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace metro::content {

// Poses a passenger figure from its animator: while the animator is in its "Walk" state the
// legs and arms swing about their hips and shoulders in step with the walk cycle; otherwise
// the figure stands straight.
class PassengerFigurePose : public eng::Behaviour {
public:
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::Transform> left_leg, right_leg, left_arm, right_arm;
    float stride_angle = 28.0f;  // degrees of leg swing either way; arms swing half as far

    void Update() override;
    // The current leg swing in degrees (positive: left leg forward).
    float Swing() const { return swing_; }

private:
    float swing_ = 0.0f;
    bool posed_ = false;  // the limbs stand at posed_swing_
    float posed_swing_ = 0.0f;
};

}  // namespace metro::content
