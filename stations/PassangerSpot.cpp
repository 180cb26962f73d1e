/*
 * Runs the boarding queue of one platform spot. Init chooses who waits, and GoToTrain gives them a
 * shared path through the nearest door and starts the first. From then on a passenger's QueueEvent
 * starts the next one, with current_passanger_in_queue as the cursor. Closed doors or a departing
 * train end that chain through SendBack, which clears boarding_ and turns back passengers who are
 * not aboard.
 */
#include "stations/PassangerSpot.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "stations/FigurePool.h"
#include "train/Door.h"
#include "train/MainTrain.h"

namespace metro {

eng::Event<Passenger*>& PassangerSpot::PassangerEntered() {
    static eng::Event<Passenger*> event;
    return event;
}

// An empty slot and a passenger who has already reached the train both count as not waiting, so
// the queue steps over them. The index is not checked: it must lie below MaxCount().
bool PassangerSpot::Waiting(std::int32_t slot) const {
    const Passenger* p = passangers[std::size_t(slot)].passanger.get();
    return p && !p->Reached();
}

void PassangerSpot::Listen(Passenger& p) {
    if (std::find(subscribed_.begin(), subscribed_.end(), p.id()) != subscribed_.end()) return;
    // Makes room for all slots at the first subscription, so the later ones do not grow the list.
    subscribed_.reserve(passangers.size());
    subscribed_.push_back(p.id());
    p.QueueEvent.Add(this, &PassangerSpot::StartNextPassangerInQueue);
    p.OnFinished.Add(this, &PassangerSpot::OnPassangerFinished);
}

void PassangerSpot::Awake() {
    for (PassangerNode& slot : passangers)
        if (Passenger* p = slot.passanger.get()) Listen(*p);
}

void PassangerSpot::Init(std::int32_t n) {
    // Without a figure to show nobody can wait here.
    count = models.empty() ? 0 : eng::Mathf::Clamp(n, 0, MaxCount());
    // With 4 slots, a request for 6 prepares 4 and a request for -1 prepares none.
    for (std::int32_t i = 0; i < count; ++i) {
        PassangerNode& slot = passangers[std::size_t(i)];
        Passenger* p = slot.passanger.get();
        if (!p) continue;
        const eng::GameObject* model =
            models[std::size_t(eng::Random::Range(0, int(models.size()) - 1))].get();
        if (model) p->Init(*model, anim_controller);
        // A spot prepared again in the same ride (a second visit) must not hear each
        // passenger twice.
        Listen(*p);
        // A slot delay of 0.5 with queue_delay_max at 0.2 gives a queue time between 0.5 and 0.7
        // seconds.
        p->queue_time = slot.delay + eng::Random::Range(0.0f, queue_delay_max);
    }
    // Fewer passengers than at an earlier preparation: the slots out of use stand empty.
    for (std::size_t i = std::size_t(count); i < passangers.size(); ++i)
        if (Passenger* p = passangers[i].passanger.get(); p && p->passanger) p->Clear();
}

void PassangerSpot::WarmUp(std::size_t figures_per_model) {
    FigurePool& pool = FigurePool::Shared();
    const auto prepare = [this](eng::GameObject& figure) {
        // The search has to include inactive objects, because Reserve deactivates a figure before
        // handing it over.
        if (eng::Animator* a = figure.GetComponentInChildren<eng::Animator>(true);
            a && anim_controller)
            a->SetRuntimeAnimatorController(anim_controller);
    };
    // Reserve tops up to a total and does not add: two spots that share a model and each ask for 8
    // leave 8 spares, not 16.
    for (const eng::Ref<eng::GameObject>& model : models)
        if (const eng::GameObject* m = model.get()) pool.Reserve(*m, figures_per_model, prepare);
    for (PassangerNode& slot : passangers) {
        Passenger* p = slot.passanger.get();
        if (!p) continue;
        Listen(*p);
        p->waypoints.reserve(2);  // the door and the car (GoToTrain)
        p->transform().ReserveChildren(p->transform().childCount() + 1);  // the figure
    }
}

void PassangerSpot::GoToTrain(MainTrain& train, float delay, bool platform_at_right) {
    StartCoroutine(cr_delayed_start(eng::Ref<MainTrain>(train), delay, platform_at_right));
}

eng::Routine PassangerSpot::cr_delayed_start(eng::Ref<MainTrain> train, float delay,
                                             bool platform_at_right) {
    co_await eng::WaitForSeconds{delay};
    // The train may be destroyed during the wait, so it is held by Ref and looked up again; the
    // start is dropped if it is gone.
    if (MainTrain* t = train.get()) GoToTrain(*t, platform_at_right);
}

void PassangerSpot::GoToTrain(MainTrain& train, bool platform_at_right) {
    const Door* door = FindNearestDoorInTrain(train, platform_at_right);
    if (!door) return;  // no door on the platform side: nobody can board here
    const eng::Vector3 at = door->Center().position();
    const eng::Vector3 right = train.transform().right();
    // For a door at x = 10 with the train's right along +x and the platform at right, s is -1:
    // point 0 lies at x = 11 and point 1 at x = 9.
    const float s = platform_at_right ? -1.0f : 1.0f;
    // Point 0 on the platform 1 m outside the door, point 1 inside the car.
    const eng::Vector3 path[] = {at - right * s, at + right * s};
    for (std::int32_t i = 0; i < count; ++i)
        if (Passenger* p = passangers[std::size_t(i)].passanger.get())
            p->waypoints.assign(std::begin(path), std::end(path));

    // Must be set before the first Go, because StartNextPassangerInQueue ignores events while it
    // is false.
    boarding_ = true;
    current_passanger_in_queue = 0;
    while (current_passanger_in_queue < count && !Waiting(current_passanger_in_queue))
        ++current_passanger_in_queue;
    if (current_passanger_in_queue < count)
        passangers[std::size_t(current_passanger_in_queue)].passanger->Go();
}

Door* PassangerSpot::FindNearestDoorInTrain(const MainTrain& train, bool platform_at_right) const {
    const eng::Vector3 here = transform().position();
    Door* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    train.ForEachDoor(platform_at_right, [&](const eng::Ref<Door>& ref) {
        Door* door = ref.get();
        if (!door) return;
        const float d = (door->Center().position() - here).sqrMagnitude();
        // Squared distances order the doors just as true ones would, without a root. The strict
        // comparison lets the first of two equally near doors win.
        if (!nearest || d < best) {
            nearest = door;
            best = d;
        }
    });
    return nearest;
}

void PassangerSpot::StartNextPassangerInQueue(Passenger* prev) {
    (void)prev;
    if (!boarding_) return;  // the doors have closed: nobody else sets off
    // Steps past the current passenger, then over slots that do not wait: from 0, with slot 1
    // empty and slot 2 waiting, it lands on 2. At `count` the queue is done.
    ++current_passanger_in_queue;
    while (current_passanger_in_queue < count && !Waiting(current_passanger_in_queue))
        ++current_passanger_in_queue;
    if (current_passanger_in_queue < count)
        passangers[std::size_t(current_passanger_in_queue)].passanger->Go();
}

void PassangerSpot::OnPassangerFinished(Passenger* sender) {
    // Passes the spot's own event on to the one shared by all spots, so a listener there need not
    // know the spots.
    PassangerEntered().Invoke(sender);
}

void PassangerSpot::OnDoorsClosed() {
    SendBack(false);
}

void PassangerSpot::OnTrainLeft() {
    SendBack(true);
}

void PassangerSpot::SendBack(bool everyone) {
    // Cleared before anyone turns back, so a QueueEvent raised meanwhile starts nobody.
    boarding_ = false;
    StopAllCoroutines();  // a start still pending would send passengers to closed doors
    for (std::int32_t i = 0; i < count; ++i) {
        Passenger* p = passangers[std::size_t(i)].passanger.get();
        // Passengers already aboard stay there. When only the doors have closed, one who still has
        // time to enter is left to finish the walk.
        if (p && !p->Reached() && (everyone || !p->HaveTimeToEnter())) p->GoBack();
    }
}

}  // namespace metro
