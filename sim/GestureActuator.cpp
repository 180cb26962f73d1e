/*
 * Turns requests for lever values and button presses into work for a concrete input. Lever targets
 * are stored and handed to WorkLever from each Work call, while presses go straight to Send. A
 * short memory of sent presses keeps a repeated request from becoming a second press.
 */
#include "sim/GestureActuator.h"

#include <algorithm>

#include "content/scenes/CabControls.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace metro {

void GestureActuator::MoveLever(content::CabControls&, Lever lever, float value) {
    target_[std::size_t(lever)] = value;
    wanted_[std::size_t(lever)] = true;
}

bool GestureActuator::Press(content::CabControls* cab, eng::Button* button) {
    if (!button || !button->IsInteractable()) return false;
    const std::int64_t now = eng::Time::frameCount();
    // A press sent in frame 10 and asked for again in frame 11 reports success without sending;
    // from frame 12 it is sent anew.
    for (const Sent& s : sent_)
        if (s.button.get() == button && now - s.frame <= 1) return true;  // on its way
    // A failed send is not remembered, so the next request tries again at once.
    if (!Send(cab, *button)) return false;
    std::rotate(sent_.begin(), sent_.begin() + 1, sent_.end());
    sent_.back() = {button, now};
    return true;
}

void GestureActuator::Work(content::CabControls* cab) {
    if (!cab) return;
    for (Lever lever : {Lever::Speed, Lever::Brake}) {
        if (!wanted_[std::size_t(lever)]) continue;
        eng::Slider* s = (lever == Lever::Speed ? cab->speed_lever : cab->brake_lever).get();
        if (s) WorkLever(*cab, lever, *s, target_[std::size_t(lever)]);
    }
}

std::int64_t GestureActuator::SinceLever(Lever lever) const {
    return eng::Time::frameCount() - leverFrame_[std::size_t(lever)];
}

void GestureActuator::LeverSent(Lever lever) {
    leverFrame_[std::size_t(lever)] = eng::Time::frameCount();
}

bool GestureActuator::Missed(const eng::Selectable& widget, std::string_view why) {
    ++misses_;
    // Every miss is counted, but the log line appears only when the widget differs from the last
    // one reported.
    if (warned_.get() != &widget) {
        warned_ = const_cast<eng::Selectable*>(&widget);
        eng::Log::Warning(why);
    }
    return false;
}

void GestureActuator::Reached(const eng::Selectable& widget) {
    if (warned_.get() == &widget) warned_ = nullptr;
}

}  // namespace metro
