#include "menu/LevelPips.h"

#include "rules/StaticData.h"

namespace metro {

void LevelPips::OnEnable() {
    shown_ = -1;
    Show();
}

void LevelPips::Update() {
    Show();
}

void LevelPips::Show() {
    const auto it = StaticData::Upgrades.find(type);
    const bool known = it != StaticData::Upgrades.end();
    const int level = known ? it->second.level : -1;
    const std::size_t levels = known ? it->second.prices.size() : 0;
    if (level == shown_ && levels == levels_) return;
    shown_ = level;
    levels_ = levels;
    // Level 0 is the first level shown: one mark lit. A track with fewer levels than marks
    // hides the rest.
    for (std::size_t i = 0; i < pips.size(); ++i)
        if (eng::Image* pip = pips[i].get()) {
            pip->SetEnabled(i < levels);
            pip->SetColor(int(i) <= level ? lit : unlit);
        }
}

}  // namespace metro
