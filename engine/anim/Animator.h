#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Behaviour.h"

namespace eng {

// Runs an AnimatorController for its object: holds the parameter values, the current
// state and how far its clip has played. A renderer poses the figure from the current
// state's clip at normalizedTime() (and may read parameters such as a walking "speed").
//
// Each frame (in its Update) it first takes the first transition out of the current state
// whose conditions hold, then advances the state's clip by game-clock time × speed() × the
// state's speed (× its speed parameter), so it stands still at time scale 0.
//
// Assigning a controller copies its parameters with their defaults and enters its default
// state. Reading or writing a parameter the controller lacks, or with the wrong type, logs a
// warning (once per animator) and does nothing (reads give 0 / false).
class Animator final : public Behaviour {
public:
    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const {
        return controller_;
    }
    void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);

    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition consumes it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Enters the state at once, at that point of its clip. An unknown state logs a warning
    // and changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    // Empty without a controller (or one without states).
    const std::string& currentStateName() const;
    bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }
    // How far the current state's clip has played, 0..1: a looping state wraps back to 0 at
    // the end of each pass, any other stays at 1.
    float normalizedTime() const { return normalizedTime_; }

    void Update() override;

private:
    using Type = AnimatorController::ParameterType;
    using Value = AnimatorController::Parameter;
    // The parameter of that name and type (Bool also accepts a trigger), or null with a
    // warning.
    const Value* Find(std::string_view name, Type type) const;
    Value* Find(std::string_view name, Type type) {
        return const_cast<Value*>(static_cast<const Animator*>(this)->Find(name, type));
    }
    const AnimatorController::State* CurrentState() const;
    bool Holds(const AnimatorController::Condition& c) const;
    void Enter(int state, float normalizedTime);
    void Warn(std::string_view text) const;

    std::shared_ptr<AnimatorController> controller_;
    std::vector<Value> values_;
    float speed_ = 1.0f;
    int state_ = -1;
    float normalizedTime_ = 0.0f;
    mutable bool warned_ = false;
};

}  // namespace eng
