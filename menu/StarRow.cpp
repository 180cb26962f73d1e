#include "menu/StarRow.h"

#include "engine/scene/GameObject.h"
#include "rules/StaticData.h"

namespace metro {

void StarRow::Show(int lit) {
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (eng::Image* s = stars[i].get()) s->SetColor(int(i) < lit ? kOn : kOff);
}

void StarRow::OnEnable() {
    if (level <= 0) return;
    // A mission still closed has nothing to show yet.
    const bool open = level <= StaticData::LastLevel;
    for (const auto& star : stars)
        if (eng::Image* s = star.get()) s->SetEnabled(open);
    Show(StaticData::Stars(level));
}

}  // namespace metro
