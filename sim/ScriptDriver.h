#pragma once
#include <cstddef>

#include "sim/RideDriver.h"
#include "sim/SimScript.h"

namespace metro {

// Works the cab's controls at the times a script gives, through the player's hands: on the
// widgets themselves with the widgets input (a command takes effect in the frame it is
// due), as gestures or key presses with the pointer or the keys.
class ScriptDriver : public RideDriver {
public:
    explicit ScriptDriver(SimScript script) : script_(std::move(script)) {}
    void Drive(MainController& mc, content::CabControls& cab, Actuator& hands,
               double rideSeconds) override;

private:
    void Run(const ScriptCommand& c, MainController& mc, content::CabControls& cab,
             Actuator& hands);
    SimScript script_;
    std::size_t next_ = 0;
};

}  // namespace metro
