#pragma once
#include "engine/scene/Scene.h"

namespace metro::content {

// The ride scene, "Game": the line laid out by the generator, the train, the ride
// controller with every value a scene author sets, the cab's widgets and screens, the
// cameras, lights and sounds.
void BuildGameScene(eng::Scene& scene);

}  // namespace metro::content
