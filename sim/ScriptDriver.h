#pragma once
#include <cstddef>

#include "sim/RideDriver.h"
#include "sim/SimScript.h"

namespace metro {

// Works the cab's widgets at the times a script gives, on the widgets themselves (a script's
// command takes effect in the frame it is due).
class ScriptDriver : public RideDriver {
public:
    explicit ScriptDriver(SimScript script) : script_(std::move(script)) {}
    void Drive(MainController& mc, content::CabControls& cab, Actuator& hands,
               double rideSeconds) override;

private:
    void Run(const ScriptCommand& c, MainController& mc, content::CabControls& cab);
    SimScript script_;
    std::size_t next_ = 0;
};

}  // namespace metro
