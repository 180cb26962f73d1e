#pragma once
#include "engine/core/Vector2.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "rules/game/RideReviewScreen.h"

namespace metro::content {

// The ride review over the whole ride screen, hidden until a REVIEW button opens it.
RideReviewScreen& BuildRideReview(eng::Transform& canvas);
// A REVIEW button on one of the ride's screens: opens the review of the ride in its place.
void AddReviewButton(eng::Transform& screen, eng::Vector2 position,
                     eng::Ref<RideReviewScreen> review);
// Once the ride has ended, opens its review over the result screen shown; false before.
bool OpenReviewOverResult();
// A pulsing "NEW RECORD!" on the win screen, shown when the ride just set a record.
void AddNewRecordBadge(eng::Transform& screen, eng::Vector2 position);

}  // namespace metro::content
