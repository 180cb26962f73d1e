#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "rules/Upgrade.h"
#include "rules/UpgradeType.h"

namespace metro {

// One row of the upgrade shop: the track's level, the price of its next level, the
// player's coins and a buy button, which is gone once the track is at its top level.
class UpgradeItem : public eng::Behaviour {
public:
    UpgradeType type = UpgradeType::Engine;
    eng::Ref<eng::Text> level_label;
    eng::Ref<eng::Text> price_label;
    eng::Ref<eng::GameObject> buy_button;
    eng::Ref<eng::Text> money;

    // The price of the next level (0 when there is none).
    int GetPrice() const;
    void UpdateButton();
    void BuyClick();

    // The row's first showing after the menu scene loads.
    void OnEnable() override;

private:
    Upgrade* Track() const;
    bool started_ = false;
};

}  // namespace metro
