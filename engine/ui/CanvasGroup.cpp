/*
 * Adds up the enabled groups from an object to the top of its hierarchy, and keeps the result per
 * widget until a shared change count moves. Flags and alpha have separate keys, so a fade does not
 * make callers of Flags() walk again.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/FloatBits.h"
#include "engine/core/Mathf.h"

#include "engine/scene/GameObject.h"

namespace eng {

CanvasGroup::CanvasGroup(const CanvasGroup& other)
    : Behaviour(other),
      alpha_(other.alpha_),
      interactable_(other.interactable_),
      blocksRaycasts_(other.blocksRaycasts_),
      ignoreParentGroups_(other.ignoreParentGroups_) {
    ++flagChanges_;
}

void CanvasGroup::SetAlpha(float alpha) {
    const float a = Mathf::Clamp01(alpha);
    // Compared after clamping, so setting 1.5 on an alpha of 1 leaves the cached effects valid.
    if (SameBits(a, alpha_)) return;
    alpha_ = a;
    ++alphaChanges_;
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    Effect e;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject& g = t->gameObject();
        bool stop = false;
        for (std::size_t i = 0; i < g.componentCount(); ++i) {
            const Component& c = g.componentAt(i);
            if (!c.IsExactly<CanvasGroup>()) continue;
            const auto* group = static_cast<const CanvasGroup*>(&c);
            if (!group->enabled()) continue;
            e.alpha *= group->alpha_;
            e.interactable = e.interactable && group->interactable_;
            e.blocksRaycasts = e.blocksRaycasts && group->blocksRaycasts_;
            // Only noted here, so other groups on the same object still count, as does the
            // ignoring group's own alpha.
            stop = stop || group->ignoreParentGroups_;
        }
        if (stop) break;
    }
    return e;
}

void CanvasGroup::Cached::Refresh(const GameObject& object) {
    effect_ = EffectOn(object);
    flagsKey_ = FlagsKey();
    // The keys do not include the object, so one Cached must always be asked about the same one.
    alphaKey_ = flagsKey_ + alphaChanges_;
}

}  // namespace eng
