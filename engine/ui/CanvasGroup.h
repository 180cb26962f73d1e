#pragma once
#include <cstdint>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace eng {

class GameObject;

// Fades, locks or lets taps through everything on its object and below: the alpha
// multiplies into every graphic's colour, `interactable` false disables the selectables and
// `blocksRaycasts` false makes the graphics invisible to taps. Groups nest by multiplying
// (alpha) and and-ing (the flags), up to a group that ignores its parent groups. A disabled
// group has no effect.
class CanvasGroup final : public Behaviour {
public:
    CanvasGroup() { ++flagChanges_; }
    CanvasGroup(const CanvasGroup& other);
    ~CanvasGroup() override { ++flagChanges_; }

    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { Change(interactable_, v); }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { Change(blocksRaycasts_, v); }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { Change(ignoreParentGroups_, v); }

    // What the groups on the object and above it add up to.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);

    // EffectOn for one object, kept until something it is made of may have changed: a group
    // made, destroyed or set otherwise, a behaviour enabled or disabled, an object moved to
    // another parent. A widget asks every frame; the walk up its parents happens only after
    // a change. Each component keeps its own (a copy starts empty: it sits elsewhere).
    class Cached {
    public:
        Cached() = default;
        Cached(const Cached&) {}
        Cached& operator=(const Cached&) {
            flagsKey_ = alphaKey_ = 0;
            return *this;
        }
        // The flags are current; the alpha may be older.
        const Effect& Flags(const GameObject& object) {
            if (flagsKey_ != FlagsKey()) Refresh(object);
            return effect_;
        }
        // All of it is current.
        const Effect& All(const GameObject& object) {
            if (alphaKey_ != FlagsKey() + alphaChanges_) Refresh(object);
            return effect_;
        }

    private:
        void Refresh(const GameObject& object);
        Effect effect_;
        std::uint64_t flagsKey_ = 0;  // 0: never worked out
        std::uint64_t alphaKey_ = 0;
    };

    // Changes whenever the flags of some object's EffectOn may have changed. Every count in it
    // only grows, so their sum changes whenever one of them does.
    static std::uint64_t FlagsKey() {
        return flagChanges_ + Behaviour::enabledChanges() + Transform::parentChanges();
    }

private:
    void Change(bool& flag, bool v) {
        if (flag == v) return;
        flag = v;
        ++flagChanges_;
    }

    // Groups made, destroyed, or with a flag changed; alphas changed. From 1, so that a key
    // worked out is never 0.
    static inline std::uint64_t flagChanges_ = 1;
    static inline std::uint64_t alphaChanges_ = 0;

    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace eng
