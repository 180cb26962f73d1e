#pragma once
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "train/Door.h"
#include "train/RailTrail.h"
#include "train/Train.h"

namespace metro {

// The head of the player's train: the only piece the route moves. The cars behind it
// (along `prev`) follow it, and its door operations act on those cars.
class MainTrain : public Train {
public:
    float heigth = 0.0f;  // height of the ride camera above the head's origin
    float offset = 0.0f;
    eng::Ref<eng::Transform> camera_watch_point;
    float min_cam_rotation_speed = 5.0f;   // turning rate at standstill
    float max_cam_rotation_speed = 20.0f;  // turning rate at top speed

    // Puts the head on `start` facing `look_at` and the whole train straight behind it,
    // coupled point to point.
    void Init(const eng::Transform& start, const eng::Transform& look_at);
    // Lays the way behind the head (world points, nearest first: the rails it would have
    // come along) and stands every car on it, as Move does.
    void LayWayBehind(const std::vector<eng::Vector3>& nearest_first);
    // Moves the head toward the target by at most `speed` (stopping exactly on it), then
    // stands the head and every car behind it on the way the head has come: each car's two
    // coupling points on that way, so that the whole train keeps to the rails in curves.
    void Move(float speed, eng::Transform* target) override;

    // Whole-train door operations: the cars behind the head, first car first.
    void OpenDoors(bool right) override;
    void CloseDoors() override;
    // The per-side close is not overridden: on the head it reaches the head's own doors.
    using Train::CloseDoors;

    // Calls `visit(door)` for each door on that side of every car behind the head, in chain
    // order (null references included), without building a list.
    template <class Visit>
    void ForEachDoor(bool right, Visit&& visit) const {
        for (const Train* car = prev.get(); car; car = car->prev.get())
            for (const eng::Ref<Door>& door : car->GetDoors(right)) visit(door);
    }
    // A new list of the same doors (it allocates: for set-up and checks, not for frames).
    std::vector<eng::Ref<Door>> GetAllDoors(bool right) const;
    // Makes and frees at once the routine frames that opening and closing every door on both
    // sides take, so that the ride's door cycles find them in the routine pool. Nothing moves.
    void ReserveDoorRoutines() const;
    // True while the first right or first left door of the first car is moving.
    bool DoorsIsAnimating() const;

    // Testing aids, bound to debug buttons.
    void DoorsTestOpen();
    void DoorsTestClose();

private:
    // Stands the head (turned along its own length) and every car on the trail.
    void FollowTrail();

    RailTrail trail_;
    eng::Vector3 aim_{};  // where the target stood at the last move
    bool aiming_ = false;
};

}  // namespace metro
