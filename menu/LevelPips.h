#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "rules/UpgradeType.h"

namespace metro {

// A row of marks on a shop row, one per level of its upgrade track: those up to the track's
// level lit. Follows the level as it is bought.
class LevelPips : public eng::Behaviour {
public:
    UpgradeType type = UpgradeType::Engine;
    std::vector<eng::Ref<eng::Image>> pips;  // level 1 first
    eng::Color lit = eng::Color::white();
    eng::Color unlit = eng::Color(1, 1, 1, 0.2f);

    void OnEnable() override;
    void Update() override;

private:
    void Show();
    int shown_ = -1;
    std::size_t levels_ = 0;
};

}  // namespace metro
