#pragma once
#include <string>
#include <vector>

#include "engine/core/Vector3.h"

namespace metro {

// The rail centre lines of one piece template, in the piece root's local space. One
// instance per template, shared (std::shared_ptr) by every piece copied from it; the line
// generator tells templates apart by comparing these instances. Read-only during a ride.
class RailData {
public:
    // Direct track, from the template's entry end to its exit end.
    std::vector<eng::Vector3> DirectWayPoints;
    // Reverse track, from the exit end to the entry end.
    std::vector<eng::Vector3> ReversWayPoints;
    // Kept with the file; nothing in the game reads it.
    float way_length = 0.0f;
    // Free text; "5" marks a piece on which the oncoming train is started.
    std::string log;

    // Stores copies of both arrays; way_length and log stay as they are.
    void Write(const std::vector<eng::Vector3>& Dir, const std::vector<eng::Vector3>& Rev);
};

}  // namespace metro
