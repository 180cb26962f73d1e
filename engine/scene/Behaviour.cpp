/*
 * Keeps a behaviour's own flags and hands the rest, from activation to routines and delayed calls,
 * to the current Runtime, passing itself as the owner.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace eng {

void Behaviour::SetEnabled(bool enabled) {
    // Setting the same value again stops here, so neither the change count nor the runtime sees
    // it.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    ++enabledChanges_;
    Runtime& rt = Runtime::Current();
    if (enabled)
        rt.ActivateBehaviour(*this);
    else
        rt.DeactivateBehaviour(*this, false);
}

void Behaviour::SetUpdating(bool on) {
    if (updates_ == on) return;
    updates_ = on;
    // Only a started behaviour whose OnEnable was delivered is listed again; otherwise just the
    // flag changes. Going to rest also only clears the flag.
    if (on && started_ && enableNotified_) Runtime::Current().ListAgain(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    // A disabled behaviour answers without touching its object; an enabled one must already be
    // attached.
    return enabled_ && gameObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    return Runtime::Current().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopCoroutine(RoutineHandle handle) {
    Runtime::Current().StopRoutine(handle);
}
void Behaviour::StopAllCoroutines() {
    Runtime::Current().StopRoutinesOf(*this);
}

void Behaviour::InvokeCall(std::function<void()> call, float delay, float interval,
                           std::uint64_t key) {
    Runtime::Current().AddInvoke(*this, std::move(call), delay, interval, key);
}
void Behaviour::CancelInvokeKey(std::uint64_t key) {
    Runtime::Current().CancelInvokes(*this, key, false);
}
bool Behaviour::IsInvokingKey(std::uint64_t key) const {
    return Runtime::Current().HasInvoke(*this, key, false);
}
void Behaviour::CancelInvoke() {
    Runtime::Current().CancelInvokes(*this, 0, true);
}
bool Behaviour::IsInvoking() const {
    return Runtime::Current().HasInvoke(*this, 0, true);
}

}  // namespace eng
