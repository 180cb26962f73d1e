/*
 * Applies lever moves and button presses to the widgets within the call; a lever whose slider is
 * missing is skipped.
 */
#include "sim/WidgetActuator.h"

#include "content/scenes/CabControls.h"

namespace metro {

void WidgetActuator::MoveLever(content::CabControls& cab, Lever lever, float value) {
    eng::Slider* s = (lever == Lever::Speed ? cab.speed_lever : cab.brake_lever).get();
    if (s) s->SetValue(value);
}

bool WidgetActuator::Press(content::CabControls*, eng::Button* button) {
    return content::CabControls::Press(button);
}

}  // namespace metro
