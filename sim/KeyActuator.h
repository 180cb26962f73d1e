#pragma once
#include <array>

#include "engine/platform/Input.h"
#include "sim/GestureActuator.h"

namespace metro {

// The keyboard at the cab, as the desktop feeds it to the game: a lever's key is held for
// as many frames as the lever needs to travel to the value asked for (the cab's keys move it
// by their rate times the frame's unscaled time while held; an end of the travel is held
// until the lever is there), and a cab button is a key's tap: R direction, Space doors,
// L lights, C camera, Escape pause and resume.
//
// Buttons on screens (the tutorial panel, popups, result screens, the menu) have no key of
// their own; they need the interface's keyboard navigation, which this input does not have
// yet: such presses are counted as misses and logged.
class KeyActuator final : public GestureActuator {
public:
    // The cab's key for the button, KeyCode::None for a button with no key.
    static eng::KeyCode KeyFor(const content::CabControls& cab, const eng::Button& button);

    // The key goes down in the next frame, then the lever travels at the cab keys' rate.
    float LeverSeconds(const content::CabControls& cab, float from, float to) const override;

protected:
    bool Send(content::CabControls* cab, eng::Button& button) override;
    void WorkLever(content::CabControls& cab, Lever lever, eng::Slider& slider,
                   float target) override;

private:
    // Lever travel per frame while a key is held.
    static float Step(const content::CabControls& cab);
    std::array<int, 2> held_{};  // per lever: +1 up key held, -1 down key, 0 none
};

}  // namespace metro
