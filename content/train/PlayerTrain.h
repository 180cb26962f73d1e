#pragma once
#include <cstdint>

#include "content/train/TrainGeometry.h"
#include "engine/gfx/LayerMask.h"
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

// The layer of everything the head car shows (body, lit windows, doors, lamps). From the
// driver's seat the cab is the cab overlay round the view: the car's own walls, seen from
// inside, would come into the picture whenever the cab camera looks off the car's axis (it
// eases toward the track ahead) and at every screen wider than 16:9.
inline constexpr int kHeadCarLayer = 8;
// What the ride camera draws from the driver's seat: all but the head car.
inline constexpr std::uint32_t kSeatCullingMask = ~eng::LayerMask::Bit(kHeadCarLayer);

}  // namespace metro::content
