#pragma once
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace metro::content {

// Builds the train that passes on the other track: one object, "OncomingTrain", whose
// origin is its front coupling point on the track's centre line and whose +Z is its
// direction of travel; four cars of another line's livery trail behind it along -Z, with
// their doors shut, headlights at the front and tail lights at the rear, all under its
// child "Cars", which a ParkedTrainHider hides while the train waits at the origin. It has
// no train components: the ride moves it as a whole.
eng::GameObject& BuildOncomingTrain(eng::Transform* parent);

}  // namespace metro::content
