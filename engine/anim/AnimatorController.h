#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// An animation state machine as data, shared between Animators as
// std::shared_ptr<AnimatorController>: its parameters with their defaults, its states
// (each naming the clip a renderer poses the figure with) and the transitions between
// states. The first state is where an Animator starts unless `defaultState` names another.
class AnimatorController {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    // A parameter with its value: the controller holds the defaults, each Animator its
    // current values. A trigger is a bool that a transition resets when it fires.
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float floatValue = 0.0f;
        int intValue = 0;
        bool boolValue = false;
    };
    struct State {
        std::string name;
        std::string clip;     // the motion a renderer plays in this state
        float length = 1.0f;  // seconds of one pass of the clip at speed 1
        bool loop = true;
        float speed = 1.0f;
        // When set, the state's speed is further multiplied by this float parameter.
        std::string speedParameter;
    };
    enum class Mode { Greater, Less, Equals, NotEqual, If, IfNot };
    // Greater/Less compare a float or int parameter with the threshold, Equals/NotEqual an
    // int parameter; If/IfNot test a bool parameter, If also fires on a set trigger (and
    // consumes it).
    struct Condition {
        std::string parameter;
        Mode mode = Mode::Greater;
        float threshold = 0.0f;
    };
    // Taken at once when every condition holds in the state `from` (empty: any state other
    // than `to`).
    struct Transition {
        std::string from;
        std::string to;
        std::vector<Condition> conditions;
    };

    AnimatorController() = default;
    explicit AnimatorController(std::string_view name) : name(name) {}

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::string defaultState;

    // Builders for content code; each returns *this.
    AnimatorController& AddFloat(std::string_view n, float value = 0.0f);
    AnimatorController& AddInt(std::string_view n, int value = 0);
    AnimatorController& AddBool(std::string_view n, bool value = false);
    AnimatorController& AddTrigger(std::string_view n);
    AnimatorController& AddState(State state);
    AnimatorController& AddState(std::string_view n, std::string_view clip, float length = 1.0f,
                                 bool loop = true, std::string_view speedParameter = {});
    AnimatorController& AddTransition(Transition transition);

    const Parameter* FindParameter(std::string_view n) const;
    // Index of the state with that name, or -1.
    int FindState(std::string_view n) const;
    // Index of the state an Animator starts in, or -1 without states.
    int DefaultStateIndex() const;
};

}  // namespace eng
