#pragma once
#include "engine/scene/Behaviour.h"

namespace metro::content {

// Draws every station name board of the scene once, in the first frame's update, after the
// ride has loaded its line at start-up, so that no board is drawn later in the ride (when
// its station first comes near). Then it switches itself off.
class NameBoardPainter : public eng::Behaviour {
public:
    void Update() override;
};

}  // namespace metro::content
