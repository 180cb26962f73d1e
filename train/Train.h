#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "train/Door.h"

namespace metro {

// One car of the player's train. Each car is placed by the car in front of it (`next`):
// its origin on the front car's coupling point, turned like a trailer so that its rear
// follows the path its front took and the train bends through curves.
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

    // Places this car behind `next`, facing from its rear coupling's last position toward
    // its new front, and hands the call on to the car behind. A car uses neither argument
    // for its own placement.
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
