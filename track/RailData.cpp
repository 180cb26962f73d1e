/*
 * Copies both tracks of a piece into its shared rail data.
 */
#include "track/RailData.h"

namespace metro {

void RailData::Write(const std::vector<eng::Vector3>& Dir, const std::vector<eng::Vector3>& Rev) {
    DirectWayPoints = Dir;
    ReversWayPoints = Rev;
}

}  // namespace metro
