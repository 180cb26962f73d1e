#pragma once
#include "engine/core/Vector2.h"
#include "sim/GestureActuator.h"

namespace eng {
class Component;
class Selectable;
}  // namespace eng

namespace metro {

// The mouse, as the desktop feeds it to the interface: a button is tapped at the centre of
// its rectangle on the screen; a lever is grabbed by its handle, dragged to where the value
// asked for lies on its track and let go (a value at an end of the track is dragged a little
// past that end, as a hand slams a lever home). A press that would land on another widget
// (something covers the one meant) is not sent; it is logged once and counted.
class PointerActuator final : public GestureActuator {
public:
    // The screen point (pixels, origin bottom-left) at the centre of the widget's rectangle.
    static eng::Vector2 Centre(const eng::Component& widget);
    // Where on the screen the lever's track has the normalised value `t` (0 at its start).
    static eng::Vector2 TrackPoint(const eng::Slider& lever, float t);
    // The handle's pivot on the screen (the point a press grabs without moving the value).
    static eng::Vector2 HandlePoint(const eng::Slider& lever);
    // Whether a press at `point` goes to `widget`: the top-most raycast target there is the
    // widget's own or belongs to it.
    static bool Reaches(eng::Vector2 point, const eng::Selectable& widget);

    // A drag reaches the lever in the next frame.
    float LeverSeconds(const content::CabControls& cab, float from, float to) const override;

protected:
    bool Send(content::CabControls* cab, eng::Button& button) override;
    void WorkLever(content::CabControls& cab, Lever lever, eng::Slider& slider,
                   float target) override;

private:
    bool Check(eng::Vector2 point, const eng::Selectable& widget);
};

}  // namespace metro
