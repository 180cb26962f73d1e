#include "content/stations/PassengerFigurePose.h"

#include <cmath>

#include "engine/core/FloatBits.h"
#include "engine/core/Mathf.h"

namespace metro::content {

void PassengerFigurePose::Update() {
    const eng::Animator* a = animator.get();
    swing_ = a && a->IsInState("Walk")
                 ? stride_angle * std::sin(2.0f * eng::Mathf::PI * a->normalizedTime())
                 : 0.0f;
    // Only this pose moves the limbs: a figure standing (or swinging) as it did in the last
    // frame keeps the angles it has.
    if (posed_ && eng::SameBits(swing_, posed_swing_)) return;
    posed_ = true;
    posed_swing_ = swing_;
    // A positive X angle swings a hanging limb's lower end backward.
    auto pose = [](const eng::Ref<eng::Transform>& limb, float degrees) {
        if (eng::Transform* t = limb.get()) t->SetLocalEulerAngles({degrees, 0, 0});
    };
    pose(left_leg, -swing_);
    pose(right_leg, swing_);
    pose(left_arm, swing_ * 0.5f);
    pose(right_arm, -swing_ * 0.5f);
}

}  // namespace metro::content
