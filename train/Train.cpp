#include "train/Train.h"

namespace metro {

void Train::Move(float move_speed, eng::Transform* target) {
    (void)target;  // only the head steers toward the target
    if (Train* front = next.get()) {
        if (eng::Transform* coupling = front->backward.get())
            transform().SetPosition(coupling->position());
        if (eng::Transform* look = front->look_transform.get()) transform().LookAt(*look);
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
