/*
 * Slides two door leaves between stored closed and open positions, a step per frame. Open and
 * Close each start a coroutine, and both end up in cr_MoveLeaves with different targets.
 */
#include "train/Door.h"

#include "engine/core/Time.h"

namespace metro {

void Door::Start() {
    if (eng::Transform* l = left.get()) l->SetLocalPosition(left_door_close_position);
    if (eng::Transform* r = right.get()) r->SetLocalPosition(right_door_close_position);
}

void Door::Open() {
    StartCoroutine(cr_OpenDoor());
}

void Door::Close() {
    StartCoroutine(cr_CloseDoor());
}

eng::Routine Door::cr_OpenDoor() {
    return cr_MoveLeaves(left_door_open_position, right_door_open_position);
}

eng::Routine Door::cr_CloseDoor() {
    return cr_MoveLeaves(left_door_close_position, right_door_close_position);
}

eng::Routine Door::cr_MoveLeaves(eng::Vector3 left_target, eng::Vector3 right_target) {
    animating = true;
    // With the default positions this is about 0.854, so at speed 0.5 a move takes some 1.7
    // seconds.
    const float way_distance =
        eng::Vector3::Distance(left_door_close_position, left_door_open_position);
    float passed_way = 0.0f;
    // Equal left positions skip the loop, and the leaves jump to their targets at once.
    while (way_distance > 0.0f) {
        const float step = speed * eng::Time::deltaTime();
        passed_way += step;
        if (eng::Transform* l = left.get())
            l->SetLocalPosition(eng::Vector3::MoveTowards(l->localPosition(), left_target, step));
        if (eng::Transform* r = right.get())
            r->SetLocalPosition(eng::Vector3::MoveTowards(r->localPosition(), right_target, step));
        co_await eng::NextFrame{};
        if (passed_way >= way_distance) break;
    }
    // Removes any remainder, for instance when the right leaf has the longer path.
    if (eng::Transform* l = left.get()) l->SetLocalPosition(left_target);
    if (eng::Transform* r = right.get()) r->SetLocalPosition(right_target);
    animating = false;
}

}  // namespace metro
