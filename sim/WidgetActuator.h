#pragma once
#include "sim/Actuator.h"

namespace metro {

// Works the widgets themselves: a lever takes its new value and a button is clicked in the
// same call, as if the widget had been touched exactly.
class WidgetActuator final : public Actuator {
public:
    void MoveLever(content::CabControls& cab, Lever lever, float value) override;
    bool Press(content::CabControls* cab, eng::Button* button) override;
};

}  // namespace metro
