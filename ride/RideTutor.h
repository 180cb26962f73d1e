#pragma once
#include "engine/scene/Behaviour.h"

namespace metro {

// The instructor's panel at the start of a ride. The tutorial derives from it; on its own
// it has nothing to say and lets the ride start at once.
class RideTutor : public eng::Behaviour {
public:
    // Called once at ride start, after the ride was held. Resumes the ride (through the
    // ride controller) when the player may drive.
    virtual void Init();
};

}  // namespace metro
