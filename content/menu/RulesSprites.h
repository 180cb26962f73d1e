#pragma once
#include <memory>

#include "engine/ui/Sprite.h"

namespace metro::content {

// The small pictures of the rules and the menu (the signal's lamp, the speed-limit sign,
// coins, locks, lines and the five achievements), drawn in code once per run and shared.
class RulesSprites {
public:
    static std::shared_ptr<const eng::Sprite> Lamp();       // a white disc, tinted by the signal
    static std::shared_ptr<const eng::Sprite> LimitSign();  // a red ring on white
    static std::shared_ptr<const eng::Sprite> Coin();
    static std::shared_ptr<const eng::Sprite> Lock();
    static std::shared_ptr<const eng::Sprite> LineOpen();
    static std::shared_ptr<const eng::Sprite> LineClosed();
    static std::shared_ptr<const eng::Sprite> CarefulDriver();
    static std::shared_ptr<const eng::Sprite> OnTarget();
    static std::shared_ptr<const eng::Sprite> SpeedLover();
    static std::shared_ptr<const eng::Sprite> StationCollector();
    static std::shared_ptr<const eng::Sprite> MoneyMaker();
};

}  // namespace metro::content
