#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "stations/PassangerNode.h"
#include "stations/Passenger.h"

namespace metro {

class Door;
class MainTrain;

// A place on a platform where a small queue of passengers waits. When the doors open the
// spot picks the train door nearest to it and sends its passengers there one after another.
class PassangerSpot : public eng::Behaviour {
public:
    std::vector<PassangerNode> passangers;  // queue slots in order; the length is the capacity
    std::shared_ptr<eng::AnimatorController> anim_controller;
    std::int32_t current_passanger_in_queue = 0;
    std::vector<eng::Ref<eng::GameObject>> models;  // passenger figure templates
    std::int32_t count = 0;                         // passengers at this spot for the coming stop
    float queue_delay_max = 0.2f;

    std::int32_t MaxCount() const { return std::int32_t(passangers.size()); }

    // Listens to the passengers of its slots from the start, so that preparing the spot
    // during the ride subscribes nobody (and allocates nothing).
    void Awake() override;
    // Prepares `count` passengers (clamped to 0..MaxCount). Preparing a spot again in the
    // same ride keeps a single subscription per passenger.
    void Init(std::int32_t count);
    // Makes at load what preparing and boarding this spot's passengers would otherwise make
    // on the line's first pass: `figures_per_model` spare figures of each model in the pool,
    // already running the spot's animator controller, each slot's passenger listened to, and
    // room in every slot for its figure and its walk to the train. Draws no random numbers.
    void WarmUp(std::size_t figures_per_model);
    // Starts the queue after `delay` seconds of game time.
    void GoToTrain(MainTrain& train, float delay, bool platform_at_right);
    eng::Routine cr_delayed_start(eng::Ref<MainTrain> train, float delay, bool platform_at_right);
    // Starts the queue now, toward the door on the platform side nearest to this spot. A
    // train without a door on that side takes nobody.
    void GoToTrain(MainTrain& train, bool platform_at_right);
    Door* FindNearestDoorInTrain(const MainTrain& train, bool platform_at_right) const;
    void StartNextPassangerInQueue(Passenger* prev);
    void OnPassangerFinished(Passenger* sender);
    // Sends back every waiting passenger that can no longer make it; nobody else of this
    // spot sets off toward the closed doors until the queue is started again.
    void OnDoorsClosed();
    // The train has moved off: everyone who has not boarded walks back, also those already
    // at the door, and nobody sets off until the queue is started again.
    void OnTrainLeft();

    // Every boarding at any spot, reported once per passenger. The ride controller
    // subscribes to award the passenger and remove its figure.
    static eng::Event<Passenger*>& PassangerEntered();

private:
    bool Waiting(std::int32_t slot) const;
    // Stops the queue and turns back the passengers who have not boarded: those on their
    // last leg at the door too when `everyone`.
    void SendBack(bool everyone);
    // Subscribes to the passenger's two events unless this spot already has.
    void Listen(Passenger& p);
    // The queue is running: the doors are open for this spot's passengers.
    bool boarding_ = false;
    // The passengers that carry this spot's two handlers. Plain ids, not references: a copy
    // of the spot (whose passengers are copies without handlers) subscribes its own.
    std::vector<eng::ObjectId> subscribed_;
};

}  // namespace metro
