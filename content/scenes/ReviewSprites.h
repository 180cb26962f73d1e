#pragma once
#include <memory>

#include "engine/ui/Sprite.h"

namespace metro::content {

// Pictures of the ride review and the mission tiles.
class ReviewSprites {
public:
    // A five-pointed star, white (tinted where it is shown).
    static std::shared_ptr<const eng::Sprite> Star();
    // A filled disc, white.
    static std::shared_ptr<const eng::Sprite> Dot();
};

}  // namespace metro::content
