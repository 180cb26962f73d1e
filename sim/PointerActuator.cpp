/*
 * Plays presses and lever moves as pointer events at screen points computed from the widgets'
 * rectangles. Before anything is pushed, Check raycasts the point to make sure the widget itself
 * would receive it, and otherwise records a miss. A lever move is one complete drag from the
 * handle to the point on the track that stands for the wanted value. WorkLever then waits for the
 * slider to react before it judges the result.
 */
#include "sim/PointerActuator.h"

#include <cmath>
#include <string>

#include "content/scenes/CabControls.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace metro {

namespace {

using eng::Input;
using eng::PointerPhase;
using eng::Vector2;

// How far past an end of its track a lever is dragged to stand at that end for sure.
constexpr float kPastEnd = 0.05f;

// The lever's track, as the slider measures drags: its handle's parent rectangle, else its
// fill's parent, else its own.
const eng::RectTransform& Track(const eng::Slider& lever) {
    for (const eng::RectTransform* part : {lever.handleRect(), lever.fillRect()})
        if (part)
            if (const eng::RectTransform* parent = part->parentRect()) return *parent;
    return eng::RectTransform::Of(lever.gameObject());
}

bool Vertical(const eng::Slider& s) {
    return s.direction() == eng::Slider::Direction::BottomToTop ||
           s.direction() == eng::Slider::Direction::TopToBottom;
}

bool Reversed(const eng::Slider& s) {
    return s.direction() == eng::Slider::Direction::RightToLeft ||
           s.direction() == eng::Slider::Direction::TopToBottom;
}

}  // namespace

Vector2 PointerActuator::Centre(const eng::Component& widget) {
    const eng::RectTransform& r = eng::RectTransform::Of(widget.gameObject());
    return r.localToScreen().Apply(r.rect().center());
}

// Here t runs from 0 at the minimum value to 1 at the maximum, whatever the direction. Values
// outside that range are not clamped and give points beyond the track's ends, which WorkLever
// relies on.
Vector2 PointerActuator::TrackPoint(const eng::Slider& lever, float t) {
    const eng::RectTransform& track = Track(lever);
    const eng::Rect r = track.rect();
    // For a reversed lever 0.25 becomes 0.75, and an overshoot of -0.05 becomes 1.05, still past
    // the correct end.
    if (Reversed(lever)) t = 1.0f - t;
    const Vector2 local = Vertical(lever) ? Vector2{r.center().x, r.y + t * r.height}
                                          : Vector2{r.x + t * r.width, r.center().y};
    return track.localToScreen().Apply(local);
}

Vector2 PointerActuator::HandlePoint(const eng::Slider& lever) {
    // The grab point is the handle's local origin, not the centre of its rectangle. Without a
    // handle, the track point of the current value serves instead.
    if (const eng::RectTransform* handle = lever.handleRect())
        return handle->localToScreen().Apply(Vector2::zero());
    return TrackPoint(lever, lever.normalizedValue());
}

bool PointerActuator::Reaches(Vector2 point, const eng::Selectable& widget) {
    eng::EventSystem* events = eng::EventSystem::current();
    eng::Graphic* hit = events ? events->Raycast(point) : nullptr;
    // The press goes to the nearest enabled selectable at or above the graphic it lands on.
    for (const eng::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        // The first enabled selectable on the way up decides: a different one there means the
        // press would go to it, even if the wanted widget is its ancestor. Disabled ones are
        // passed over.
        const eng::GameObject& g = t->gameObject();
        for (std::size_t i = 0; i < g.componentCount(); ++i)
            if (auto* s = dynamic_cast<const eng::Selectable*>(&g.componentAt(i));
                s && s->enabled())
                return s == &widget;
    }
    return false;
}

bool PointerActuator::Check(Vector2 point, const eng::Selectable& widget) {
    if (Reaches(point, widget)) {
        Reached(widget);
        return true;
    }
    eng::EventSystem* events = eng::EventSystem::current();
    // Cast again only to name what lies on top in the message.
    const eng::Graphic* hit = events ? events->Raycast(point) : nullptr;
    return Missed(widget, "The pointer can't reach '" + widget.gameObject().name() + "' at (" +
                              std::to_string(std::lround(point.x)) + ", " +
                              std::to_string(std::lround(point.y)) + "): " +
                              (hit ? "'" + hit->gameObject().name() + "' is on top"
                                   : std::string("nothing there takes the pointer")));
}

float PointerActuator::LeverSeconds(const content::CabControls&, float from, float to) const {
    // The whole drag goes out in one frame, so the distance does not matter.
    return from == to ? 0.0f : eng::Time::unscaledDeltaTime();
}

bool PointerActuator::Send(content::CabControls*, eng::Button& button) {
    const Vector2 at = Centre(button);
    if (!Check(at, button)) return false;
    Input::PushPointer(PointerPhase::Down, Input::kMouse, at);
    Input::PushPointer(PointerPhase::Up, Input::kMouse, at);
    return true;
}

void PointerActuator::WorkLever(content::CabControls&, Lever lever, eng::Slider& slider,
                                float target) {
    if (!slider.IsInteractable() || std::fabs(slider.value() - target) <= kLeverTolerance) return;
    // A drag sent in frame 10 may be followed by another in frame 12 at the earliest. Until then
    // the slider still shows its old value and the same drag would be repeated.
    if (SinceLever(lever) < 2) return;  // the last drag has not reached the lever yet
    const Vector2 grab = HandlePoint(slider);
    // A blocked lever does not reach LeverSent, so it is tried again, and counted as a miss, on
    // the next call.
    if (!Check(grab, slider)) return;
    const float range = slider.maxValue() - slider.minValue();
    // On a lever from -1 to 1, a target of 0.5 gives 0.75. An empty range would divide by zero, so
    // it counts as the lower end.
    float t = range != 0.0f ? (target - slider.minValue()) / range : 0.0f;
    // Targets at or beyond an end are dragged 5% of the track past it, so rounding in the screen
    // position can't leave the lever just short.
    if (t <= 0.0f) t = -kPastEnd;
    if (t >= 1.0f) t = 1.0f + kPastEnd;
    const Vector2 to = TrackPoint(slider, t);
    // The order matters: the press takes hold of the handle, the move carries it, and the release
    // at the same point ends the drag, leaving no button down for later presses.
    Input::PushPointer(PointerPhase::Down, Input::kMouse, grab);
    Input::PushPointer(PointerPhase::Move, Input::kMouse, to);
    Input::PushPointer(PointerPhase::Up, Input::kMouse, to);
    LeverSent(lever);
}

}  // namespace metro
