#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"

namespace metro {

// One passenger door of a car: two sliding leaves moved between their closed and open
// local positions at a fixed speed. The door's own object is where passengers aim.
class Door : public eng::Behaviour {
public:
    float speed = 0.5f;  // leaf travel per second, in the leaves' local units
    eng::Vector3 left_door_open_position{0.8f, 0.0f, -0.3f};
    eng::Vector3 right_door_open_position{-0.8f, 0.0f, -0.3f};
    eng::Vector3 left_door_close_position{};
    eng::Vector3 right_door_close_position{};
    eng::Ref<eng::Transform> left;
    eng::Ref<eng::Transform> right;
    bool animating = false;

    eng::Transform& Center() const { return transform(); }
    bool Animating() const { return animating; }

    // Both leaves start closed.
    void Start() override;

    void Open();
    void Close();
    eng::Routine cr_OpenDoor();
    eng::Routine cr_CloseDoor();

private:
    // The movement lasts as long as the left leaf's path takes at `speed`, counted by the
    // travelled way (not the leaves' actual positions); both leaves end exactly on target.
    eng::Routine cr_MoveLeaves(eng::Vector3 left_target, eng::Vector3 right_target);
};

}  // namespace metro
