#pragma once
#include <memory>

#include "engine/ui/Sprite.h"

namespace metro::content {

// The menu's panel and button shapes, white so that an image's colour tints them, drawn in
// code once per run and shared. The boxes are nine-sliced (Image::Type::Sliced): their
// rounded corners keep their size on any rectangle.
class MenuSprites {
public:
    // A filled box with rounded corners (18 canvas units).
    static std::shared_ptr<const eng::Sprite> RoundedBox();
    // The same box's rim, 3 units wide, for frames and outlines.
    static std::shared_ptr<const eng::Sprite> RoundedRim();
    // A soft shadow to put under a box, reaching about 20 units past its edges.
    static std::shared_ptr<const eng::Sprite> Shadow();
    // A round spot of light fading to nothing at its edge.
    static std::shared_ptr<const eng::Sprite> Glow();
    // Opaque at the top, fading to nothing a third of the way from the bottom (stretch it
    // over a background).
    static std::shared_ptr<const eng::Sprite> FadeDown();
};

}  // namespace metro::content
