#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace eng {

// A component with a lifecycle: Awake, OnEnable, Start, Update, OnDisable, OnDestroy,
// routines and delayed calls.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}
    ~Behaviour() override = default;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Counts the SetEnabled calls that changed a flag, of every behaviour: what is worked out
    // from the enabled flags of others (the interface's canvas groups) holds while it stands.
    static std::uint64_t enabledChanges() { return enabledChanges_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Overrides do not call this one: it tells the runtime that the behaviour has no
    // per-frame work, so it is left out of the frame loop from then on.
    virtual void Update() { updates_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    // A behaviour whose Update has nothing to do for a while (a passenger standing on the
    // platform) rests: the frame loop passes it by until it wakes, and then it runs in its
    // place in the order again, from the frame it woke in on if its place is still ahead.
    void SetUpdating(bool on);

public:
    // Runs the routine at once up to its first suspension; the runtime resumes it later.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Calls the method after the delay in game-clock seconds.
    template <class T>
    void Invoke(void (T::*method)(), float delay) {
        T* self = static_cast<T*>(this);
        InvokeCall([self, method] { (self->*method)(); }, delay, -1.0f, MethodKey(method));
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delay, float interval) {
        T* self = static_cast<T*>(this);
        InvokeCall([self, method] { (self->*method)(); }, delay, interval, MethodKey(method));
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelInvokeKey(MethodKey(method));
    }
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return IsInvokingKey(MethodKey(method));
    }
    void CancelInvoke();
    bool IsInvoking() const;

private:
    friend class Runtime;
    friend class GameObject;
    template <class M>
    static std::uint64_t MethodKey(M method) {
        // A stable key for "the same method" without comparing member pointers directly.
        unsigned char bytes[sizeof(M)];
        __builtin_memcpy(bytes, &method, sizeof(M));
        std::uint64_t h = 1469598103934665603ull;
        for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
        return h;
    }
    void InvokeCall(std::function<void()> call, float delay, float interval, std::uint64_t key);
    void CancelInvokeKey(std::uint64_t key);
    bool IsInvokingKey(std::uint64_t key) const;

    static inline std::uint64_t enabledChanges_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable delivered and OnDisable not yet
    bool registered_ = false;
    bool updates_ = true;      // false once the empty Update above ran, and while resting
    bool listed_ = false;      // in the runtime's frame-loop list
    std::uint64_t order_ = 0;  // registration order: the order Updates run in
    // Where the runtime keeps this behaviour in its registry and start list, so that forgetting
    // one of thousands (a long line's pieces) costs no search.
    static constexpr std::size_t kNoSlot = ~std::size_t(0);
    std::size_t registrySlot_ = kNoSlot;
    std::size_t startSlot_ = kNoSlot;
};

}  // namespace eng
