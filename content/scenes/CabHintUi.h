#pragma once
#include "engine/scene/Transform.h"

namespace metro {
class MainController;
}

namespace metro::content {

// The cab's hint line (CabHint) for controls the ride did not act on, over the view.
void BuildCabHint(MainController& mc, eng::Transform& canvas);

}  // namespace metro::content
