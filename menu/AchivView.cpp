/*
 * Reads the achievement's level whenever the row is enabled, writes it to the label, and turns the
 * row off again at level 0.
 */
#include "menu/AchivView.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "rules/StaticData.h"
#include "rules/TextFormat.h"

namespace metro {

void AchivView::SetLevel(int value) {
    level = value;
    SetNumberText(level_label.get(), value, "LEVEL ");
}

void AchivView::OnEnable() {
    const Achivment* a = StaticData::achivments.Find(key);
    if (!a)
        eng::Log::Warning("The achievements screen has a row for '" + key +
                          "', which is no achievement");
    SetLevel(a ? a->Level() : 0);
    // A row with an unknown key is hidden here too, since its level was taken as 0.
    if (level == 0) gameObject().SetActive(false);
}

}  // namespace metro
