/*
 * Collects the rows whose achievement has a level, picks the layout made for that many, and moves
 * each row onto the slot of the same index. The rows are counted first because the count selects
 * the layout; they are moved, not reparented.
 */
#include "menu/AchievementGroup.h"

#include "engine/core/Log.h"
#include "rules/StaticData.h"

namespace metro {

void AchievementGroup::MoveTo(eng::RectTransform& row, const eng::RectTransform& slot) {
    const eng::Vector2 target = slot.localToWorld().Apply({0, 0});
    const eng::Vector2 current = row.localToWorld().Apply({0, 0});
    eng::Affine2 toParent;
    if (const eng::RectTransform* parent = row.parentRect()) {
        // A parent without an inverse, such as one scaled to zero, leaves the row where it is.
        if (!parent->localToWorld().Inverse(toParent)) return;
    }
    // The gap is measured in world space but the anchored position is in the parent's, so the gap
    // is converted as a direction, without translation. Under a parent scaled by 2, a gap of 10
    // adds 5.
    row.SetAnchoredPosition(row.anchoredPosition() + toParent.ApplyVector(target - current));
}

void AchievementGroup::OnEnable() {
    std::vector<AchivView*> shown;
    shown.reserve(achievs.size());
    for (const auto& ref : achievs) {
        AchivView* row = ref.get();
        if (!row) continue;
        const Achivment* a = StaticData::achivments.Find(row->key);
        // Skipped rows take no slot, so the ones kept close up in their listed order.
        if (a && a->Level() >= 1) shown.push_back(row);
    }
    if (shown.empty()) {
        if (eng::GameObject* label = no_achieves_label.get()) label->SetActive(true);
        return;
    }
    const std::size_t k = shown.size();
    // A scene without a layout for this many rows, or with too few slots in it, keeps the
    // rows it cannot place where they are.
    const eng::RectTransform* layout = k <= parents.size() ? parents[k - 1].get() : nullptr;
    if (!layout) {
        eng::Log::Warning("The achievements screen has no layout for " + std::to_string(k) +
                          " achievements");
        return;
    }
    const std::size_t slots = std::size_t(layout->transform().childCount());
    if (slots < k)
        eng::Log::Warning("The achievements layout for " + std::to_string(k) + " has only " +
                          std::to_string(slots) + " places");
    for (std::size_t i = 0; i < k && i < slots; ++i) {
        eng::Transform& slot_t = layout->transform().GetChild(int(i));
        const eng::RectTransform* slot = slot_t.gameObject().GetComponent<eng::RectTransform>();
        eng::RectTransform* row = shown[i]->gameObject().GetComponent<eng::RectTransform>();
        if (slot && row) MoveTo(*row, *slot);
    }
}

}  // namespace metro
