/*
 * Builds the state machine's data and looks up its parts by name. The builders append without
 * checking names, and the lookups return the first match, so a later duplicate is never found by
 * them. Transitions refer to states by name, which lets them be added before the states they
 * mention.
 */
#include "engine/anim/AnimatorController.h"

namespace eng {

AnimatorController& AnimatorController::AddFloat(std::string_view n, float value) {
    // The values follow Parameter's field order: name, type, float, int, bool. The fields of other
    // types stay at zero or false.
    parameters.push_back({std::string(n), ParameterType::Float, value, 0, false});
    return *this;
}
AnimatorController& AnimatorController::AddInt(std::string_view n, int value) {
    parameters.push_back({std::string(n), ParameterType::Int, 0.0f, value, false});
    return *this;
}
AnimatorController& AnimatorController::AddBool(std::string_view n, bool value) {
    parameters.push_back({std::string(n), ParameterType::Bool, 0.0f, 0, value});
    return *this;
}
AnimatorController& AnimatorController::AddTrigger(std::string_view n) {
    parameters.push_back({std::string(n), ParameterType::Trigger, 0.0f, 0, false});
    return *this;
}
AnimatorController& AnimatorController::AddState(State state) {
    states.push_back(std::move(state));
    return *this;
}
AnimatorController& AnimatorController::AddState(std::string_view n, std::string_view clip,
                                                 float length, bool loop,
                                                 std::string_view speedParameter) {
    // Speed is fixed at 1 here; a state with another speed needs the State overload.
    return AddState(
        State{std::string(n), std::string(clip), length, loop, 1.0f, std::string(speedParameter)});
}
AnimatorController& AnimatorController::AddTransition(Transition transition) {
    // Order matters: an Animator takes the first transition that applies.
    transitions.push_back(std::move(transition));
    return *this;
}

// The pointer goes into parameters, so adding a parameter can invalidate it.
const AnimatorController::Parameter* AnimatorController::FindParameter(std::string_view n) const {
    for (const Parameter& p : parameters)
        if (p.name == n) return &p;
    return nullptr;
}

int AnimatorController::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

int AnimatorController::DefaultStateIndex() const {
    if (states.empty()) return -1;
    // An unknown name falls back to the first state. With states "idle" and "run", a defaultState
    // of "run" gives 1, while "jump" or an empty name gives 0.
    const int named = defaultState.empty() ? -1 : FindState(defaultState);
    return named >= 0 ? named : 0;
}

}  // namespace eng
