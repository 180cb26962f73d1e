/*
 * Flips a two-position switch, whose state changes even without a handle.
 */
#include "ride/SwitchButton.h"

namespace metro {

void SwitchButton::Switch() {
    isOn = !isOn;
    if (eng::RectTransform* handle = target.get())
        handle->SetAnchoredPosition(isOn ? OnPosition : OffPosition);
}

}  // namespace metro
