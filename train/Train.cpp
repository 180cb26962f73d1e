#include "train/Train.h"

#include "engine/core/Quaternion.h"

namespace metro {

namespace {

// Below these (squared metres) the front coupling has not moved, or the car has no heading
// to take: the car keeps the rotation it has instead of turning on rounding noise.
constexpr float kStillSq = 1e-12f;
constexpr float kNoHeadingSq = 1e-8f;

}  // namespace

void Train::Move(float move_speed, eng::Transform* target) {
    (void)target;  // only the head steers toward the target
    if (Train* front = next.get()) {
        eng::Transform& self = transform();
        eng::Transform* hitch = front->backward.get();
        if (eng::Transform* rear = backward.get(); hitch && rear) {
            // Coupled like a trailer: the front end goes onto the coupling of the car in
            // front, and the car turns to face it from where its own rear coupling stood
            // before this step, so the rear follows the path the front took and the train
            // bends through curves. Looking at the front car's look point instead would
            // give every car the head's heading and swing the train as one straight rod,
            // the rear cars far off the track. Straight behind the head after Init, the
            // first steps line up with that look point anyway.
            const eng::Vector3 from = rear->position();
            const eng::Vector3 to = hitch->position();
            const bool moved = (to - self.position()).sqrMagnitude() > kStillSq;
            const eng::Vector3 heading = to - from;
            self.SetPosition(to);
            if (moved && heading.sqrMagnitude() > kNoHeadingSq)
                self.SetRotation(eng::Quaternion::LookRotation(heading));
        } else {
            // A car without its own rear coupling cannot trail: it is placed rigidly and
            // faces the front car's look point.
            if (hitch) self.SetPosition(hitch->position());
            if (eng::Transform* look = front->look_transform.get()) self.LookAt(*look);
        }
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
