#include "train/MainTrain.h"

namespace metro {

void MainTrain::Init(const eng::Transform& start, const eng::Transform& look_at) {
    transform().SetPosition(start.position());
    transform().LookAt(look_at);
    const Train* front = this;
    for (Train* car = prev.get(); car; front = car, car = car->prev.get()) {
        car->transform().SetRotation(front->transform().rotation());
        if (eng::Transform* coupling = front->backward.get())
            car->transform().SetPosition(coupling->position());
    }
}

void MainTrain::Move(float speed, eng::Transform* target) {
    if (target) {
        transform().SetPosition(
            eng::Vector3::MoveTowards(transform().position(), target->position(), speed));
        transform().LookAt(*target);
    }
    if (Train* behind = prev.get()) behind->Move(speed, backward.get());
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
