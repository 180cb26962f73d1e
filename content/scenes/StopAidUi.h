#pragma once
#include "engine/scene/Transform.h"

namespace metro {
class MainController;
}

namespace metro::content {

// The cab's stop aid (StopAid): the distance plate at the top of the view, the zoomed strip
// beside the strip map and the standing verdict in the middle.
void BuildStopAid(MainController& mc, eng::Transform& canvas);

}  // namespace metro::content
