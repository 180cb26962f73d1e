/*
 * Steps a shared AnimatorController's state machine for one object, keeping parameter values and
 * playback position in the animator itself. Setters change values_, Update tests them against the
 * transitions, and Enter applies the resulting state and clip position. Play, a new controller and
 * ordinary clip progress also go through Enter, so the position is clamped or wrapped in one
 * place. The state is an index into the controller's states, with -1 meaning none.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace eng {

void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
    // Assigning the same controller again keeps the current values, state and clip position.
    if (controller == controller_) return;
    controller_ = std::move(controller);
    values_.clear();
    state_ = -1;
    normalizedTime_ = 0.0f;
    if (!controller_) return;
    values_ = controller_->parameters;
    for (Value& v : values_)
        if (v.type == Type::Trigger) v.boolValue = false;  // triggers start unset
    // Without states the index is -1, which leaves the animator with no current state, and Update
    // returns early.
    Enter(controller_->DefaultStateIndex(), 0.0f);
}

void Animator::Warn(std::string_view text) const {
    // One flag covers every message from here, so after the first warning a different parameter
    // problem is silent too. It is mutable because the const getters warn as well.
    if (warned_) return;
    warned_ = true;
    Log::Warning("Animator on '" + gameObject().name() + "': " + std::string(text));
}

const Animator::Value* Animator::Find(std::string_view name, Type type) const {
    if (!controller_) {
        Warn("no controller is assigned");
        return nullptr;
    }
    for (const Value& v : values_) {
        if (v.name != name) continue;
        // Accepting a trigger as Bool lets GetBool read whether it is set. The first parameter
        // with the name decides; a wrong type ends the search.
        if (v.type == type || (type == Type::Bool && v.type == Type::Trigger)) return &v;
        Warn("parameter '" + std::string(name) + "' has another type");
        return nullptr;
    }
    Warn("parameter '" + std::string(name) + "' does not exist");
    return nullptr;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = Find(name, Type::Float)) v->floatValue = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Value* v = Find(name, Type::Float);
    return v ? v->floatValue : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Value* v = Find(name, Type::Int)) v->intValue = value;
}
int Animator::GetInteger(std::string_view name) const {
    const Value* v = Find(name, Type::Int);
    return v ? v->intValue : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    // Find may return a trigger here, so the type is checked again: SetBool on a trigger changes
    // nothing and logs nothing.
    if (Value* v = Find(name, Type::Bool); v && v->type == Type::Bool) v->boolValue = value;
}
bool Animator::GetBool(std::string_view name) const {
    const Value* v = Find(name, Type::Bool);
    return v && v->boolValue;
}
void Animator::SetTrigger(std::string_view name) {
    if (Value* v = Find(name, Type::Trigger)) v->boolValue = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = Find(name, Type::Trigger)) v->boolValue = false;
}

const AnimatorController::State* Animator::CurrentState() const {
    // The bounds are checked on each call because the controller is shared and its states list is
    // public, so it can change after the index was stored.
    if (!controller_ || state_ < 0 || std::size_t(state_) >= controller_->states.size())
        return nullptr;
    return &controller_->states[std::size_t(state_)];
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    const auto* s = CurrentState();
    return s ? s->name : none;
}

void Animator::Enter(int state, float normalizedTime) {
    state_ = state;
    const auto* s = CurrentState();
    // A non-looping state is clamped to 0..1; otherwise the fraction is kept, so 1.25 becomes 0.25
    // and -0.25 becomes 0.75.
    normalizedTime_ = s && !s->loop ? std::fmin(std::fmax(normalizedTime, 0.0f), 1.0f)
                                    : normalizedTime - std::floor(normalizedTime);
}

// Jumps without testing transitions or using up triggers; naming the current state restarts its
// clip at the given point. Its warning bypasses Warn, so each failed call logs.
void Animator::Play(std::string_view stateName, float normalizedTime) {
    const int index = controller_ ? controller_->FindState(stateName) : -1;
    if (index < 0) {
        Log::Warning("Animator on '" + gameObject().name() + "': state '" + std::string(stateName) +
                     "' does not exist");
        return;
    }
    Enter(index, normalizedTime);
}

bool Animator::Holds(const AnimatorController::Condition& c) const {
    for (const Value& v : values_) {
        if (v.name != c.parameter) continue;
        // Int values are converted so that one comparison serves both number types; If and IfNot
        // ignore this number and the threshold.
        const float number = v.type == Type::Int ? float(v.intValue) : v.floatValue;
        switch (c.mode) {
            case AnimatorController::Mode::Greater:
                return number > c.threshold;
            case AnimatorController::Mode::Less:
                return number < c.threshold;
            case AnimatorController::Mode::Equals:
                return number == c.threshold;
            case AnimatorController::Mode::NotEqual:
                return number != c.threshold;
            case AnimatorController::Mode::If:
                return v.boolValue;
            case AnimatorController::Mode::IfNot:
                return !v.boolValue;
        }
    }
    return false;  // an unknown parameter never holds
}

void Animator::Update() {
    if (!CurrentState()) return;
    const std::string& current = controller_->states[std::size_t(state_)].name;
    for (const auto& t : controller_->transitions) {
        // An empty `from` matches any state but the target itself; otherwise a transition to
        // "walk" whose conditions stay true would restart "walk" every frame.
        if (t.from.empty() ? t.to == current : t.from != current) continue;
        bool all = true;
        // A transition without conditions holds at once.
        for (const auto& c : t.conditions) all = all && Holds(c);
        if (!all) continue;
        const int to = controller_->FindState(t.to);
        // An unknown target is passed over before any trigger is used up, and later transitions
        // still get their chance.
        if (to < 0) continue;
        for (const auto& c : t.conditions)  // triggers are used up by the transition
            for (Value& v : values_)
                if (v.name == c.parameter && v.type == Type::Trigger) v.boolValue = false;
        Enter(to, 0.0f);
        // At most one transition is taken per update, so the order in the controller sets the
        // priority.
        break;
    }

    // Fetched again because a transition may have changed the state; the new one already advances
    // in this same update.
    const auto& s = *CurrentState();
    float rate = speed_ * s.speed;
    if (!s.speedParameter.empty()) {
        // A missing or non-float speed parameter leaves the rate as it is, without a warning.
        for (const Value& v : values_)
            if (v.name == s.speedParameter && v.type == Type::Float) rate *= v.floatValue;
    }
    // The lower bound keeps a zero or negative length from dividing by zero or reversing playback.
    const float length = s.length > 1e-6f ? s.length : 1e-6f;
    // With a delta of 0.1 s, rate 2 and length 0.5, the position moves by 0.4: from 0.8 a looping
    // state wraps to 0.2, any other stops at 1. A negative rate runs backwards, and a non-looping
    // state then stops at 0.
    Enter(state_, normalizedTime_ + Time::deltaTime() * rate / length);
}

}  // namespace eng
