/*
 * Records the authored placement of the pieces once, in Awake, and works out both layouts from
 * that record, so repeated switching never mirrors an already mirrored value.
 */
#include "content/scenes/LeverSides.h"

namespace metro::content {

void LeverSides::Awake() {
    authored_.clear();
    // A null piece still gets an entry, so that authored_[i] belongs to pieces[i].
    for (const auto& p : pieces)
        if (const eng::RectTransform* r = p.get())
            authored_.push_back(
                {r->anchorMin(), r->anchorMax(), r->pivot(), r->anchoredPosition()});
        else
            authored_.push_back({});
    GameSettings::Changed().Add(this, &LeverSides::OnChanged);
    Apply();
}

void LeverSides::OnDestroy() {
    GameSettings::Changed().Remove(this, &LeverSides::OnChanged);
}

void LeverSides::OnChanged(GameSettings::Setting s) {
    if (s == GameSettings::Setting::SwapLevers) Apply();
}

void LeverSides::Apply() {
    const bool swap = GameSettings::SwapLevers();
    // swapped_ starts false, matching the authored layout, so a first call with the setting off
    // moves nothing.
    if (swap == swapped_) return;
    swapped_ = swap;
    for (std::size_t i = 0; i < pieces.size() && i < authored_.size(); ++i) {
        eng::RectTransform* r = pieces[i].get();
        if (!r) continue;
        const Placement& a = authored_[i];
        // Only the sides change: the height is the short-screen layout's to set.
        const float y = r->anchoredPosition().y;
        if (!swap) {
            r->SetAnchors(a.anchorMin, a.anchorMax);
            r->SetPivot(a.pivot);
            r->SetAnchoredPosition({a.position.x, y});
            continue;
        }
        // The new minimum comes from the authored maximum, which keeps the pair in order: x
        // anchors 0 and 0.25 become 0.75 and 1.
        r->SetAnchors({1 - a.anchorMax.x, a.anchorMin.y}, {1 - a.anchorMin.x, a.anchorMax.y});
        r->SetPivot({1 - a.pivot.x, a.pivot.y});
        r->SetAnchoredPosition({-a.position.x, y});
    }
}

}  // namespace metro::content
