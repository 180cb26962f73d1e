#pragma once
#include "content/train/TrainGeometry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace metro::content {

// Builds the player's train under `parent` (or at the scene's root) and returns its holder,
// "PlayerTrain". Its children are the head "Head" (a MainTrain: the cab car, with a driver's
// door on each side and the headlights) and `cars` cars "Car1", "Car2", ... (each a Train with
// four passenger doors a side; the last one has the rear cab and tail lights), chained head
// first and standing straight behind the head along -Z until MainTrain::Init places them.
// Dimensions: content/train/TrainGeometry.h.
eng::GameObject& BuildPlayerTrain(eng::Transform* parent, int cars = TrainGeometry::cars);

}  // namespace metro::content
