#pragma once
#include <array>
#include <cstdint>

#include "engine/platform/Input.h"
#include "sim/GestureActuator.h"

namespace metro {

// The keyboard, as the desktop feeds it to the game: a lever's key is held for as many frames
// as the lever needs to travel to the value asked for (the cab's keys move it by their rate
// times the frame's unscaled time while held; an end of the travel is held until the lever is
// there), and a cab button is a key's tap: R direction, Space doors, L lights, C camera,
// Escape pause and resume.
//
// Any other button (the tutorial panel, popups, result screens, the menu) is reached through
// the interface's keyboard navigation: Tab, one frame after the other, until the selection is
// on it, then Enter. A button the keyboard cannot select (something covers it) is not pressed;
// that is logged once and counted.
class KeyActuator final : public GestureActuator {
public:
    // The cab's key for the button, KeyCode::None for a button with no key.
    static eng::KeyCode KeyFor(const content::CabControls& cab, const eng::Button& button);
    // More Tabs than this without reaching the button: it is not in the navigation's round.
    static constexpr int kMaxTabs = 64;

    void Work(content::CabControls* cab) override;

    // The key goes down in the next frame, then the lever travels at the cab keys' rate.
    float LeverSeconds(const content::CabControls& cab, float from, float to) const override;

protected:
    bool Send(content::CabControls* cab, eng::Button& button) override;
    void WorkLever(content::CabControls& cab, Lever lever, eng::Slider& slider,
                   float target) override;

private:
    // Lever travel per frame while a key is held.
    static float Step(const content::CabControls& cab);
    // Taps a key: down and up, seen in the next frame.
    static void Tap(eng::KeyCode key);
    void Navigate();

    std::array<int, 2> held_{};  // per lever: +1 up key held, -1 down key, 0 none
    // The button the selection is being walked to.
    struct Walk {
        eng::Ref<eng::Button> button;
        int tabs = 0;
        std::int64_t keyFrame = -1000;  // when the last key was sent
        bool entered = false;           // Enter is on its way
    };
    Walk walk_;
};

}  // namespace metro
