#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "rules/game/RideReviewScreen.h"

namespace metro::content {

// The ride review over the whole ride screen, hidden until a REVIEW button opens it.
RideReviewScreen& BuildRideReview(eng::Transform& canvas);
// A REVIEW button on one of the ride's screens: opens the review of the ride in its place.
void AddReviewButton(eng::Transform& screen, eng::Vector2 position,
                     eng::Ref<RideReviewScreen> review);
// Once the ride has ended, opens its review over the result screen shown; false before.
bool OpenReviewOverResult();
// Three stars in a row, `size` apart, dim until lit; the images go to `out`.
eng::RectTransform& StarImages(std::string_view name, eng::Transform& parent, eng::Vector2 anchor,
                               eng::Vector2 position, float size,
                               std::vector<eng::Ref<eng::Image>>& out);
// A mission tile's stars (the mission's best, from the records).
void AddTileStars(eng::Transform& tile, int level);
// A pulsing "NEW RECORD!" on the win screen, shown when the ride just set a record.
void AddNewRecordBadge(eng::Transform& screen, eng::Vector2 position);

}  // namespace metro::content
