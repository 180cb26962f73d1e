#include "train/Train.h"

namespace metro {

void Train::Move(float move_speed, eng::Transform* target) {
    (void)target;  // only the head steers toward the target
    // The head lays the whole train along the way it has come (MainTrain::Move); a chain
    // moved from a car on its own is placed plainly, each car on the coupling of the one
    // in front, facing its look point.
    if (Train* front = next.get()) {
        eng::Transform& self = transform();
        if (eng::Transform* hitch = front->backward.get()) self.SetPosition(hitch->position());
        if (eng::Transform* look = front->look_transform.get()) self.LookAt(*look);
    }
    if (Train* behind = prev.get()) behind->Move(move_speed, backward.get());
}

void Train::OpenDoors(bool right) {
    for (const eng::Ref<Door>& door : GetDoors(right))
        if (Door* d = door.get()) d->Open();
}

void Train::CloseDoors(bool right) {
    for (const eng::Ref<Door>& door : GetDoors(right))
        if (Door* d = door.get()) d->Close();
}

void Train::CloseDoors() {
    for (const eng::Ref<Door>& door : direct_doors)
        if (Door* d = door.get()) d->Close();
    for (const eng::Ref<Door>& door : reward_doors)
        if (Door* d = door.get()) d->Close();
}

}  // namespace metro
