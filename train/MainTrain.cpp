#include "train/MainTrain.h"

#include "engine/core/Quaternion.h"

namespace metro {

namespace {

// How far back Init lays the straight way the train stands on (any length past the last car).
constexpr float kStraightBehind = 1000.0f;

}  // namespace

void MainTrain::Init(const eng::Transform& start, const eng::Transform& look_at) {
    transform().SetPosition(start.position());
    transform().LookAt(look_at);
    const Train* front = this;
    for (Train* car = prev.get(); car; front = car, car = car->prev.get()) {
        car->transform().SetRotation(front->transform().rotation());
        if (eng::Transform* coupling = front->backward.get())
            car->transform().SetPosition(coupling->position());
    }
    // The way behind is the straight line the train stands on.
    trail_.Clear();
    trail_.Push(transform().position() - transform().forward() * kStraightBehind);
    aiming_ = false;
}

void MainTrain::LayWayBehind(const std::vector<eng::Vector3>& nearest_first) {
    trail_.Clear();
    for (auto p = nearest_first.rbegin(); p != nearest_first.rend(); ++p) trail_.Push(*p);
    aiming_ = false;
    FollowTrail();
}

void MainTrain::Move(float speed, eng::Transform* target) {
    if (target) {
        eng::Transform& head = transform();
        // The head turns toward a new waypoint here: a corner of the way the cars follow.
        const eng::Vector3 aim = target->position();
        if (!aiming_ || aim != aim_) {
            trail_.Push(head.position());
            aim_ = aim;
            aiming_ = true;
        }
        const eng::Vector3 to = eng::Vector3::MoveTowards(head.position(), aim, speed);
        if (head.flatPose()) {
            // LookAt, with the position just worked out.
            const eng::Vector3 at = head.SetPositionFlat(to);
            const eng::Vector3 dir = target->position() - at;
            if (dir.sqrMagnitude() >= 1e-12f)
                head.SetRotation(eng::Quaternion::LookRotation(dir, eng::Vector3::up()));
        } else {
            head.SetPosition(to);
            head.LookAt(*target);
        }
    }
    FollowTrail();
}

void MainTrain::FollowTrail() {
    std::size_t cursor = 0;
    Train* front = this;
    // Where the rear coupling of the car in front stands, once worked out.
    eng::Vector3 hitch_at{};
    const eng::Transform* hitch_known = nullptr;
    // The head first: its front on the rails where the route put it, its rear coupling on
    // the way it came, so that it turns along its length like every car behind it. A car
    // standing right under the train's holder at the scene's root is placed with the flat
    // transform calls; its world rotation is worked out only when something reads it.
    for (Train* car = this; car; front = car, car = car->prev.get()) {
        eng::Transform& self = car->transform();
        const bool flat = self.flatPose();
        eng::Vector3 at;
        bool placed = false;
        if (car != this) {
            if (eng::Transform* hitch = front->backward.get()) {
                const eng::Vector3 p = hitch == hitch_known ? hitch_at : hitch->position();
                if (flat) {
                    at = self.SetPositionFlat(p);
                    placed = true;
                } else {
                    self.SetPosition(p);
                }
            }
        }
        hitch_known = nullptr;
        eng::Transform* rear = car->backward.get();
        if (!rear) {
            // A car without its own rear coupling cannot be laid along the way: it faces
            // the look point of the car in front.
            if (car != this)
                if (eng::Transform* look = front->look_transform.get()) self.LookAt(*look);
            continue;
        }
        if (!placed) at = self.position();
        const bool own_rear = flat && rear->parent() == &self;
        auto rear_at = [&] { return own_rear ? self.ChildPositionFlat(*rear) : rear->position(); };
        hitch_at = rear_at();
        const float length = eng::Vector3::Distance(at, hitch_at);
        if (length <= 1e-4f) {
            hitch_known = rear;
            continue;
        }
        const eng::Vector3 back =
            trail_.PointBehind(at, length, cursor, [&] { return -self.forward(); });
        const eng::Vector3 along = at - back;
        if (along.sqrMagnitude() > 1e-8f) {
            self.SetRotation(eng::Quaternion::LookRotation(along.normalized()));
            hitch_at = rear_at();  // under the new rotation
        }
        hitch_known = rear;
    }
}

void MainTrain::OpenDoors(bool right) {
    for (Train* car = prev.get(); car; car = car->prev.get()) car->OpenDoors(right);
}

void MainTrain::CloseDoors() {
    for (Train* car = prev.get(); car; car = car->prev.get()) {
        car->CloseDoors(true);
        car->CloseDoors(false);
    }
}

std::vector<eng::Ref<Door>> MainTrain::GetAllDoors(bool right) const {
    std::vector<eng::Ref<Door>> doors;
    ForEachDoor(right, [&](const eng::Ref<Door>& door) { doors.push_back(door); });
    return doors;
}

void MainTrain::ReserveDoorRoutines() const {
    std::vector<eng::Routine> frames;
    for (bool side : {true, false})
        ForEachDoor(side, [&](const eng::Ref<Door>& ref) {
            // A routine does nothing until started: this only makes its frames. An opening
            // can still run when the closing of both sides starts.
            if (Door* door = ref.get()) {
                frames.push_back(door->cr_OpenDoor());
                frames.push_back(door->cr_CloseDoor());
            }
        });
}

bool MainTrain::DoorsIsAnimating() const {
    const Train* first = prev.get();
    if (!first) return false;
    for (bool side : {true, false}) {
        const std::vector<eng::Ref<Door>>& doors = first->GetDoors(side);
        if (!doors.empty() && doors.front() && doors.front()->Animating()) return true;
    }
    return false;
}

void MainTrain::DoorsTestOpen() {
    OpenDoors(true);
    OpenDoors(false);
}

void MainTrain::DoorsTestClose() {
    CloseDoors(true);
    CloseDoors(false);
}

}  // namespace metro
