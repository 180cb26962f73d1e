#pragma once
#include "engine/scene/Behaviour.h"

namespace eng {

class GameObject;

// Fades, locks or lets taps through everything on its object and below: the alpha
// multiplies into every graphic's colour, `interactable` false disables the selectables and
// `blocksRaycasts` false makes the graphics invisible to taps. Groups nest by multiplying
// (alpha) and and-ing (the flags), up to a group that ignores its parent groups. A disabled
// group has no effect.
class CanvasGroup final : public Behaviour {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    // What the groups on the object and above it add up to.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace eng
