/*
 * Works the cab and the interface through key events. A button with a cab key is tapped directly;
 * for other buttons Send only starts a walk, which Navigate advances from Work by one key at a
 * time. Levers are steered by holding a key and predicting where the current frame will leave
 * them. Work must therefore run every frame, or held keys stay down and walks stand still.
 */
#include "sim/KeyActuator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/scenes/CabControls.h"
#include "content/scenes/CabKeys.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace metro {

namespace {

using eng::Input;
using eng::KeyCode;

struct LeverKeys {
    KeyCode up, down;
};
// Indexed by the Lever value, so the rows must keep the order of that enum.
constexpr LeverKeys kLeverKeys[] = {{KeyCode::W, KeyCode::S}, {KeyCode::E, KeyCode::D}};

}  // namespace

KeyCode KeyActuator::KeyFor(const content::CabControls& cab, const eng::Button& button) {
    const struct {
        const eng::Ref<eng::Button>& widget;
        KeyCode key;
    } keys[] = {{cab.direction, KeyCode::R},  {cab.doors, KeyCode::Space},
                {cab.lights, KeyCode::L},     {cab.camera, KeyCode::C},
                {cab.pause, KeyCode::Escape}, {cab.resume, KeyCode::Escape}};
    for (const auto& k : keys)
        if (k.widget.get() == &button) return k.key;
    return KeyCode::None;
}

void KeyActuator::Tap(KeyCode key) {
    Input::PushKey(key, true);
    Input::PushKey(key, false);
}

bool KeyActuator::Send(content::CabControls* cab, eng::Button& button) {
    const KeyCode key = cab ? KeyFor(*cab, button) : KeyCode::None;
    if (key != KeyCode::None) {
        Reached(button);
        Tap(key);
        return true;
    }
    eng::EventSystem* events = eng::EventSystem::current();
    if (!events || !events->IsNavigable(button))
        return Missed(button, "The keyboard can't select '" + button.gameObject().name() +
                                  "': it is covered or off the screen");
    Reached(button);
    // Repeating the request for the same button keeps its Tab count, while another button replaces
    // the walk. The frame of -1000 lets Navigate send its first key without waiting.
    if (walk_.button.get() != &button) walk_ = {&button, 0, -1000, false};
    return true;
}

void KeyActuator::Work(content::CabControls* cab) {
    GestureActuator::Work(cab);
    Navigate();
}

void KeyActuator::Navigate() {
    eng::Button* target = walk_.button.get();
    if (!target) return;
    const std::int64_t now = eng::Time::frameCount();
    // A key sent in frame 10 changes the selection in frame 11, so the next decision falls in
    // frame 12. Acting sooner would judge a stale selection and tab past the button.
    if (now - walk_.keyFrame < 2) return;  // the last key has not been seen yet
    eng::EventSystem* events = eng::EventSystem::current();
    if (walk_.entered || !events || !events->IsNavigable(*target)) {  // pressed, or gone
        walk_ = {};
        return;
    }
    if (events->selected() == target) {
        Tap(KeyCode::Return);
        walk_.entered = true;
        walk_.keyFrame = now;
        return;
    }
    // After 64 Tabs the next turn gives up and counts a miss.
    if (++walk_.tabs > kMaxTabs) {
        Missed(*target, "Tab never selects '" + target->gameObject().name() + "'");
        walk_ = {};
        return;
    }
    Tap(KeyCode::Tab);
    walk_.keyFrame = now;
}

float KeyActuator::Step(const content::CabControls& cab) {
    const content::CabKeys* keys = cab.gameObject().GetComponent<content::CabKeys>();
    return keys ? keys->lever_rate * eng::Time::unscaledDeltaTime() : 0.0f;
}

float KeyActuator::LeverSeconds(const content::CabControls& cab, float from, float to) const {
    const float step = Step(cab);
    // Tested before the zero step below, so a lever already at its value costs nothing even
    // without keys. With a step of 0.25, going from 0 to 1 takes four frames of travel plus one
    // for the key to go down.
    if (std::fabs(to - from) <= 0.5f * step) return 0.0f;  // close enough: no key at all
    if (step <= 0.0f) return 1e6f;  // no keys at this cab: the lever never gets there
    return (1.0f + std::ceil(std::fabs(to - from) / step)) * eng::Time::unscaledDeltaTime();
}

void KeyActuator::WorkLever(content::CabControls& cab, Lever lever, eng::Slider& slider,
                            float target) {
    const LeverKeys keys = kLeverKeys[std::size_t(lever)];
    const float step = Step(cab);
    const float lo = slider.minValue(), hi = slider.maxValue();
    // Where this frame's held key leaves the lever (the cab reads the keys after this input
    // step), and so which key the next frame needs.
    const int now = int(Input::GetKey(keys.up)) - int(Input::GetKey(keys.down));
    // The slider has not yet moved for this frame, so deciding from its present value would hold
    // the key one frame too long. At 0.50 with the up key held and a step of 0.02, the lever will
    // be at 0.52; for a target of 0.525 the key is released now.
    const float after = std::clamp(slider.value() + float(now) * step, lo, hi);
    int next = 0;
    // The ends are held until reached exactly, since clamping stops any overshoot. In between,
    // half a step is the closest a whole number of frames can guarantee, and the lever rests there
    // instead of swinging around the target.
    if (target >= hi)
        next = after < hi ? 1 : 0;
    else if (target <= lo)
        next = after > lo ? -1 : 0;
    else if (target - after > 0.5f * step)
        next = 1;
    else if (after - target > 0.5f * step)
        next = -1;
    // Dropping to no key also releases one that is still held when the lever becomes locked.
    if (!slider.IsInteractable() || step <= 0.0f) next = 0;
    int& held = held_[std::size_t(lever)];
    // Only changes are sent; a key stays down until its release is pushed, and the old key goes up
    // before the other goes down.
    if (next == held) return;
    if (held > 0) Input::PushKey(keys.up, false);
    if (held < 0) Input::PushKey(keys.down, false);
    if (next > 0) Input::PushKey(keys.up, true);
    if (next < 0) Input::PushKey(keys.down, true);
    held = next;
}

}  // namespace metro
