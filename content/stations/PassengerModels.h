#pragma once
#include <memory>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace metro::content {

// The people who wait on the platforms: a few figures of different build and clothes, kept
// as templates under an inactive holder "PassengerModels" (under `parent`, or at the scene's
// root), ready for PassangerSpot::models. A figure's origin is between its feet and it faces
// +Z; it carries an Animator (its controller comes from the spot) and a PassengerFigurePose.
std::vector<eng::Ref<eng::GameObject>> BuildPassengerModels(eng::Transform* parent);

// The figures' animation: a float "speed" (0 stands still); state "Idle", and state "Walk"
// while "speed" is above 0.01, whose cycle runs at a rate of "speed" (one stride pair per
// 1.4 s at the walking passenger's 0.5).
std::shared_ptr<eng::AnimatorController> BuildPassengerAnimatorController();

}  // namespace metro::content
