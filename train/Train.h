#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "train/Door.h"

namespace metro {

// One car of the player's train. The head lays every car along the way it has come, the
// car's origin (its front coupling) and its rear coupling `backward` both on it, so that
// the train bends through curves and keeps to the rails (MainTrain::Move).
class Train : public eng::Component {
public:
    std::vector<eng::Ref<Door>> direct_doors;  // right-hand side, in the car's own frame
    std::vector<eng::Ref<Door>> reward_doors;  // left-hand side
    eng::Ref<eng::Transform> forward;          // front marker of the car
    eng::Ref<eng::Transform> backward;         // rear coupling point: the car behind sits here
    eng::Ref<eng::Transform> look_transform;   // faced by a car behind that has no `backward`
    eng::Ref<Train> next;                      // the car in front (none for the head)
    eng::Ref<Train> prev;                      // the car behind (none for the last car)
    float rotation_speed = 0.01f;

    // Places this car plainly on the coupling of `next`, facing its look point, and hands
    // the call on to the car behind (a chain moved from a car; the head lays its train
    // itself). A car uses neither argument for its own placement.
    virtual void Move(float move_speed, eng::Transform* target);
    virtual void OpenDoors(bool right);
    virtual void CloseDoors(bool right);
    virtual void CloseDoors();

    // The car's own door array of that side (right: direct_doors), not a copy.
    const std::vector<eng::Ref<Door>>& GetDoors(bool is_right) const {
        return is_right ? direct_doors : reward_doors;
    }
};

}  // namespace metro
