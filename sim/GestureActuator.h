#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/scene/Ref.h"
#include "sim/Actuator.h"

namespace eng {
class Selectable;
class Slider;
}  // namespace eng

namespace metro {

// What the pointer and the keyboard have in common. Their events reach the widgets one frame
// later (in the next frame's input step), so:
//   - a lever is worked toward the value last asked for, frame after frame in Work, until it
//     stands there;
//   - a press is sent once: asked for again before the widget could have reacted, it is not
//     sent a second time (a player does not tap twice because the screen is one frame late).
class GestureActuator : public Actuator {
public:
    void MoveLever(content::CabControls& cab, Lever lever, float value) final;
    bool Press(content::CabControls* cab, eng::Button* button) final;
    void Work(content::CabControls* cab) override;

    // The levers' values are reached within this much.
    static constexpr float kLeverTolerance = 1e-4f;

    // Presses and lever moves that could not be sent: this input can't reach the widget.
    int misses() const { return misses_; }

protected:
    // Sends the press; false when this input cannot reach the button.
    virtual bool Send(content::CabControls* cab, eng::Button& button) = 0;
    // Called every frame for each lever with a value asked for, also once it stands there
    // and while it is not interactable (so that a gesture can be ended).
    virtual void WorkLever(content::CabControls& cab, Lever lever, eng::Slider& slider,
                           float target) = 0;
    // Frames since the hands last sent something for this lever (large when never).
    std::int64_t SinceLever(Lever lever) const;
    void LeverSent(Lever lever);
    // Counts a move this input can't make and logs why, once until the widget is reached
    // again (Reached). Returns false.
    bool Missed(const eng::Selectable& widget, std::string_view why);
    void Reached(const eng::Selectable& widget);

private:
    struct Sent {
        eng::Ref<eng::Button> button;
        std::int64_t frame = 0;
    };
    std::array<Sent, 4> sent_{};  // the latest presses, oldest first
    std::array<float, 2> target_{};
    std::array<bool, 2> wanted_{};
    std::array<std::int64_t, 2> leverFrame_{-1000, -1000};
    int misses_ = 0;
    eng::Ref<eng::Selectable> warned_;  // the widget last reported out of reach
};

}  // namespace metro
