/*
 * Records an on/off state, even when there is no image to show it.
 */
#include "ride/ToggleButton.h"

namespace metro {

void ToggleButton::SetIsOn(bool on) {
    is_on = on;
    if (eng::Image* picture = image.get()) picture->SetSprite(on ? image_on : image_off);
}

}  // namespace metro
