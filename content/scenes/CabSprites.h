#pragma once
#include <memory>

#include "engine/ui/Sprite.h"

namespace metro::content {

// The cab's small pictures, drawn in code once per run and shared.
class CabSprites {
public:
    // The doors button: both leaves together (closed) or drawn apart (open).
    static std::shared_ptr<const eng::Sprite> DoorsClosed();
    static std::shared_ptr<const eng::Sprite> DoorsOpen();
    // A gauge's round face.
    static std::shared_ptr<const eng::Sprite> Dial();
};

}  // namespace metro::content
