#pragma once

namespace metro {

class Actuator;
class MainController;
namespace content {
class CabControls;
}

// Who sits in the cab of a simulated ride. Called once per frame in the frame's input
// step, like a player's taps, while a ride is loaded; it works the cab's widgets only,
// through the player's hands.
class RideDriver {
public:
    virtual ~RideDriver() = default;
    // `rideSeconds`: time since the ride first ran (held frames count too, so a script can
    // resume a paused ride).
    virtual void Drive(MainController& mc, content::CabControls& cab, Actuator& hands,
                       double rideSeconds) = 0;
};

}  // namespace metro
