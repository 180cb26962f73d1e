#pragma once
#include "engine/scene/Ref.h"
#include "stations/Passenger.h"

namespace metro {

// One queue slot of a passenger spot.
struct PassangerNode {
    eng::Ref<Passenger> passanger;  // the walker; its object stands where it waits
    float delay = 0.0f;             // fixed part of its queue time, seconds
};

}  // namespace metro
