#pragma once

namespace eng {
class Button;
}

namespace metro {

namespace content {
class CabControls;
}

// The simulated player's hands: they carry out what the driver and the player decide, on the
// widgets themselves, with the pointer or with the keyboard. Deciding is the driver's and the
// player's; how a lever gets moved or a button pressed is the hands' alone.
class Actuator {
public:
    enum class Lever { Speed, Brake };

    virtual ~Actuator() = default;
    // The lever is to stand at `value`: at once, or over the next frames.
    virtual void MoveLever(content::CabControls& cab, Lever lever, float value) = 0;
    // Presses the button: one of the cab's, one on a screen over the ride, or one of the
    // menu's (`cab` is null outside a ride). False when it cannot be pressed now: it is
    // hidden, not interactable, or out of this input's reach.
    virtual bool Press(content::CabControls* cab, eng::Button* button) = 0;
    // Once a frame in the input step, after the decisions: carries on the moves under way.
    virtual void Work(content::CabControls*) {}
    // Seconds from a decision until a lever that stands at `from` stands at `to`, as far as
    // the ride can tell (the ride's update reads the lever later in the frame): 0 for hands
    // that set it at once.
    virtual float LeverSeconds(const content::CabControls&, float /*from*/, float /*to*/) const {
        return 0.0f;
    }
};

}  // namespace metro
